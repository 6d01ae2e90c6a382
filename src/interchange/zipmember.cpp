#include "zipmember.h"

#include <zip.h>

#include <algorithm>

namespace ZipMember {

Read readAll(zip_file* member, quint64 declared, QByteArray* out)
{
    out->clear();
    if (declared > quint64(kMostBytes))
        return Read::TooLarge;
    const qint64 most = qint64(declared);
    // Grown as the data comes: a header that claims much and holds little
    // costs no memory.
    out->reserve(qsizetype(std::min<qint64>(most, qint64(1) << 20)));
    char buffer[65536];
    for (;;) {
        // One byte past the declared size is enough to know it lies.
        const qint64 room = most - out->size() + 1;
        const zip_int64_t got = zip_fread(member, buffer, zip_uint64_t(std::min<qint64>(room, sizeof buffer)));
        if (got < 0)
            return Read::Failed;
        if (got == 0)
            return Read::Ok;
        if (out->size() + got > most)
            return Read::TooLarge;
        out->append(buffer, qsizetype(got));
    }
}

} // namespace ZipMember
