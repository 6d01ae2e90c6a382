#pragma once
// Reads one member of a zip archive (libzip) into memory with a bound: no
// more than the size its header declares and never more than kMostBytes,
// whatever the compressed data inflates to. A member that gives more than
// it declares is damaged, not a reason to take the memory.

#include <QByteArray>

struct zip_file;

namespace ZipMember {

// No member larger than this is read (uncompressed): a bill or a workbook
// of ten years of a family's entries is a few megabytes.
constexpr qint64 kMostBytes = qint64(200) * 1024 * 1024;

enum class Read {
    Ok,
    TooLarge, // more than it declares, or more than kMostBytes
    Failed    // libzip reported an error (zip_file_get_error says which)
};

// Reads an opened member whole; *out holds what was read (also on failure).
Read readAll(zip_file* member, quint64 declared, QByteArray* out);

} // namespace ZipMember
