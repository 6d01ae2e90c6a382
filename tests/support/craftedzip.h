#pragma once
// Zip archives a test makes in memory, and makes lie about themselves: the
// crafted inputs of the reader tests and of the mutation runs. Header only;
// a test that includes it links libzip (PkgConfig::TEST_LIBZIP).

#include <QByteArray>
#include <QByteArrayList>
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

// A workbook of one sheet whose cells are inline texts (XML as given).
inline QByteArray workbookOf(const QList<QByteArrayList>& rows)
{
    QByteArray sheet = "<worksheet><sheetData>";
    for (const QByteArrayList& row : rows) {
        sheet += "<row>";
        for (const QByteArray& cell : row)
            sheet += "<c t=\"inlineStr\"><is><t>" + cell + "</t></is></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return zipOf({{QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet name=\"s\"/></sheets></workbook>"},
                  {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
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

// The members of an archive in memory, in order; empty when it cannot be read.
inline Parts partsOf(const QByteArray& zip)
{
    Parts parts;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!z) {
        zip_source_free(source);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr;
        if (!f)
            continue;
        QByteArray data(qsizetype(st.size), '\0');
        if (zip_fread(f, data.data(), st.size) == zip_int64_t(st.size))
            parts << qMakePair(QString::fromUtf8(st.name), data);
        zip_fclose(f);
    }
    zip_discard(z);
    return parts;
}

// One structural change of a workbook's XML parts of the kinds that once
// took the stack or the memory: text nested up to a hundred thousand deep,
// cells at huge column letters, rows far apart or numbered past the sheet,
// shared-text numbers past the table. pick(n) gives 0 .. n-1.
template <class Pick>
void mutateWorkbook(Parts& parts, Pick pick)
{
    if (parts.isEmpty())
        return;
    QByteArray& xml = parts[pick(int(parts.size()))].second;
    auto somewhere = [&](const QByteArray& after) {
        // Just after a random occurrence of after (or anywhere).
        QList<qsizetype> at;
        for (qsizetype i = xml.indexOf(after); i >= 0 && at.size() < 4096; i = xml.indexOf(after, i + 1))
            at << i + after.size();
        return at.isEmpty() ? qsizetype(pick(int(xml.size()) + 1)) : at.at(pick(int(at.size())));
    };
    static const char* const columns[] = {"XFD", "XFE", "ZZZZZZ", "IV", "IW", "AAAAAAAAAAAAAAAAAAAA", "", "A"};
    static const char* const numbers[] = {"0", "-1", "1048576", "1048577", "2147483647", "99999999999999999999", "", "x"};
    switch (pick(5)) {
    case 0: { // text nested deep, in a text or anywhere
        const int depth = pick(4) == 0 ? 100000 : 1 + pick(2000);
        xml.insert(somewhere(pick(2) ? QByteArray("<t>") : QByteArray(">")), nested(depth, "深"));
        break;
    }
    case 1: { // a cell reference with other column letters and row number
        const qsizetype at = somewhere("r=\"");
        const qsizetype end = xml.indexOf('"', at);
        if (at <= xml.size() && end > at)
            xml.replace(at, end - at, QByteArray(columns[pick(8)]) + numbers[pick(8)]);
        break;
    }
    case 2: { // many rows, each with one cell far to the right
        QByteArray rows;
        const int count = 1 + pick(20000);
        const QByteArray column = columns[pick(8)];
        for (int r = 0; r < count; ++r) {
            const QByteArray n = QByteArray::number(r + 2);
            rows += "<row r=\"" + n + "\"><c r=\"" + column + n + "\"><v>" + n + "</v></c></row>";
        }
        xml.insert(somewhere("<sheetData>"), rows);
        break;
    }
    case 3: { // a row numbered past the sheet
        xml.insert(somewhere("<sheetData>"),
                   QByteArray("<row r=\"") + numbers[pick(8)] + "\"><c t=\"inlineStr\"><is><t>远</t></is></c></row>");
        break;
    }
    default: { // a number past every table (a shared text, a style)
        const qsizetype at = somewhere(pick(2) ? QByteArray("<v>") : QByteArray("s=\""));
        xml.insert(at, numbers[pick(8)]);
        break;
    }
    }
}

// A size an archive's header may claim: nothing, a little, one off, far too much.
template <class Pick>
quint32 lyingSize(quint32 actual, Pick pick)
{
    const quint32 sizes[] = {0, 1, 1000, actual - 1, actual + 1, actual * 2, 0x7FFFFFFFu, 0xFFFFFFFFu};
    return sizes[pick(8)];
}

} // namespace CraftedZip
