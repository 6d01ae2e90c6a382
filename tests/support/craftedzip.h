#pragma once
// Zip archives a test makes in memory, and makes lie about themselves: the
// crafted inputs of the reader tests and of the mutation runs. Header only;
// a test that includes it links libzip (PkgConfig::TEST_LIBZIP).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include <zip.h>

#include <cstdio>

namespace CraftedZip {

using Parts = QList<QPair<QString, QByteArray>>;

// The members deflated, in order; empty when libzip fails.
inline QByteArray zipOf(const Parts& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return QByteArray();
    zip_source_keep(buffer); // it outlives the archive written into it
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!z) {
        zip_source_free(buffer);
        return QByteArray();
    }
    for (const auto& p : parts) {
        zip_source_t* member = zip_source_buffer(z, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        if (!member || zip_file_add(z, p.first.toUtf8().constData(), member, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(member);
            zip_discard(z);
            zip_source_free(buffer);
            return QByteArray();
        }
    }
    QByteArray out;
    if (zip_close(z) == 0 && zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        out.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        if (zip_source_read(buffer, out.data(), zip_uint64_t(out.size())) != zip_int64_t(out.size()))
            out.clear();
        zip_source_close(buffer);
    } else {
        zip_discard(z);
    }
    zip_source_free(buffer);
    return out;
}

// Every member's uncompressed size, in its central directory entry and its
// local header, set to size (the compressed data left as it is): a member
// that inflates to far more than it claims, or to less. Unchanged when the
// archive's directory cannot be found.
inline QByteArray withDeclaredSize(QByteArray zip, quint32 size)
{
    const qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + 22 > zip.size())
        return zip;
    auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    auto set32 = [&zip, size](qsizetype at) { qToLittleEndian<quint32>(size, zip.data() + at); };
    const int entries = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (int i = 0; i < entries && at + 46 <= zip.size() && zip.mid(at, 4) == "PK\x01\x02"; ++i) {
        set32(at + 24);
        const qsizetype local = u32(at + 42);
        if (local + 30 <= zip.size() && zip.mid(local, 4) == "PK\x03\x04")
            set32(local + 22);
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    return zip;
}

// Text nested depth elements deep: <a><a>...text...</a></a>.
inline QByteArray nested(int depth, const QByteArray& text)
{
    return QByteArray("<a>").repeated(depth) + text + QByteArray("</a>").repeated(depth);
}

} // namespace CraftedZip
