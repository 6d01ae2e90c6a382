#pragma once
// Files that hold one table: a web page, a tab-separated text file or an
// Excel 97-2003 workbook. The first row holds the column titles. Reading
// trims every cell and skips rows whose cells are all empty; writing goes to
// a temporary name first and takes the final name only when complete.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace TableFile {

enum class Kind { Html = 1, Text = 2, Xls = 3, Xlsx = 4 };

using Rows = QList<QStringList>;
// Called once per row while a file is made; false stops the work.
using Step = std::function<bool()>;

// ".htm", ".txt", ".xls", ".xlsx"
QString extensionOf(Kind k);
// The kind named by a file's extension (".htm"/".html", ".txt", ".xls", ".xlsx");
// false when the name has none of them.
bool kindOfName(const QString& fileName, Kind* k);
// The name with the kind's extension appended unless it already ends with it
// (compared lower-cased): "report" -> "report.txt", "a.htm" as Xls -> "a.htm.xls".
QString withExtension(const QString& fileName, Kind k);

// Files larger than this are refused before they are read whole (ten
// years of a family's entries take a few megabytes).
constexpr qint64 kMostFileBytes = qint64(64) * 1024 * 1024;

// The reasons the readers and writers give, in the words the user is shown.
QString tooLargeReason();   // larger than kMostFileBytes
QString unreadableReason(); // cannot be opened or read
QString unwritableReason(); // cannot be written (a full disk, no permission)
QString binaryReason();     // a text file or web page that holds binary data

// Text of a file: UTF-16 with a byte-order mark, UTF-8 with or without a byte-order mark, otherwise GBK.
QString decodeText(const QByteArray& bytes);

// Which of a web page's tables is wanted (by its rows); empty: the first.
using TableChoice = std::function<bool(const Rows&)>;

// Reads the file; false with a reason when it cannot be read as that kind.
// A web page gives its first table that accept takes.
bool read(const QString& path, Kind k, Rows* rows, QString* why = nullptr, const TableChoice& accept = {});
// A web page read by an HTML parser: scripts, styles and comments are no
// text, wherever they are.
bool parseHtml(const QString& html, Rows* rows, const TableChoice& accept = {});
Rows parseText(const QString& text);

// Column widths in screen pixels, one per column from the first; a column
// past the list (or an empty list) gets a width that suits its title.
using PixelWidths = QList<int>;

// Writes the rows; false with a reason (the old file, if any, stays as it was).
// A step that returns false stops the writing: no file is left. Only a
// workbook of the Xlsx kind keeps column widths; the other kinds have none.
bool write(const QString& path, Kind k, const Rows& rows, QString* why = nullptr, const Step& step = {},
           const PixelWidths& widths = {});
QByteArray htmlBytes(const Rows& rows, const Step& step = {});
QByteArray textBytes(const Rows& rows, const Step& step = {});
// A BIFF8 workbook in a compound file, one sheet "Sheet1", every cell a text.
// False when the table does not fit a sheet (65536 rows, 256 columns).
bool xlsBytes(const Rows& rows, QByteArray* out, QString* why = nullptr);

// An Office Open XML workbook (libxlsxwriter), one sheet: amounts of the
// columns titled as amounts are number cells with two decimals, dates of
// the columns titled as dates are date cells, the title row is bold and
// stays in view. The columns are as wide as widths says, else as suits
// their titles.
bool writeXlsx(const QString& path, const Rows& rows, QString* why = nullptr, const Step& step = {},
               const PixelWidths& widths = {});
// A spreadsheet column width (in characters of the default font, which
// shows a column of w characters in 7w + 5 pixels) for a width in pixels,
// kept between 4 and 80 characters so that no column vanishes or takes
// several screens.
double xlsxColumnWidth(int pixels);

} // namespace TableFile
