#include "tablefile.h"

#include "texttablereader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include "dates.h"
#include "money.h"
#include "xlsxreader.h"

#include <QDir>
#include <QTemporaryFile>

#include <freexl.h>
#include <xlsxwriter.h>

#include <limits>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstring>

namespace TableFile {

QString extensionOf(Kind k)
{
    switch (k) {
    case Kind::Html: return QStringLiteral(".htm");
    case Kind::Text: return QStringLiteral(".txt");
    case Kind::Xlsx: return QStringLiteral(".xlsx");
    case Kind::Xls: break;
    }
    return QStringLiteral(".xls");
}

bool kindOfName(const QString& fileName, Kind* k)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        *k = Kind::Html;
    else if (suffix == QLatin1String("txt"))
        *k = Kind::Text;
    else if (suffix == QLatin1String("xls"))
        *k = Kind::Xls;
    else if (suffix == QLatin1String("xlsx"))
        *k = Kind::Xlsx;
    else
        return false;
    return true;
}

QString withExtension(const QString& fileName, Kind k)
{
    const QString ext = extensionOf(k);
    if (fileName.toLower().endsWith(ext))
        return fileName;
    return fileName + ext;
}

QString decodeText(const QByteArray& bytes)
{
    // "Unicode text" of the spreadsheet programs is UTF-16 with its byte-order mark.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    if (gbk.isValid())
        return gbk.decode(bytes);
    return text;
}

// ---------------------------------------------------------------------------------
// Reading

namespace {

bool allEmpty(const QStringList& row)
{
    for (const QString& c : row)
        if (!c.isEmpty())
            return false;
    return true;
}

void addRow(Rows* rows, QStringList row)
{
    for (QString& c : row)
        c = c.trimmed();
    if (!allEmpty(row))
        rows->append(row);
}

// The text of a cell as a browser shows it: scripts, styles and comments
// are no text, line breaks and paragraphs are spaces, a nested table is
// text of its cell.
void cellText(xmlNode* node, QString* out)
{
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            out->append(QString::fromUtf8(reinterpret_cast<const char*>(n->content)));
            continue;
        }
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QByteArray name = QByteArray(reinterpret_cast<const char*>(n->name)).toLower();
        if (name == "script" || name == "style" || name == "template" || name == "noscript")
            continue;
        const bool block = name == "br" || name == "p" || name == "div" || name == "table" || name == "tr"
                           || name == "td" || name == "th" || name == "li";
        if (block)
            out->append(QLatin1Char(' '));
        cellText(n->children, out);
        if (block)
            out->append(QLatin1Char(' '));
    }
}

// Spaces and tabs written as character references (as this program writes
// a second space or a tab) stay as typed; the page's own white space
// collapses as a browser shows it. Marked before parsing by private-use
// characters, put back after collapsing.
const char16_t kKeptSpace = 0xE020, kKeptTab = 0xE009;

QString markWrittenSpaces(const QString& html)
{
    static const QRegularExpression reference(QStringLiteral("&#(32|x20|9|x9|x09);"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(QLatin1String("&#")))
        return html;
    QString out;
    out.reserve(html.size());
    qsizetype last = 0;
    auto it = reference.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        const bool space = m.captured(1).compare(QLatin1String("32")) == 0
                           || m.captured(1).compare(QLatin1String("x20"), Qt::CaseInsensitive) == 0;
        out += QChar(space ? kKeptSpace : kKeptTab);
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

QString collapsed(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f') {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += QLatin1Char(' ');
        space = false;
        out += u == kKeptSpace ? QChar(u' ') : u == kKeptTab ? QChar(u'\t') : c;
    }
    return out;
}

QByteArray nameOf(xmlNode* n) { return QByteArray(reinterpret_cast<const char*>(n->name)).toLower(); }

// The rows of one table: its own rows, also inside thead/tbody/tfoot, not
// those of a table nested in a cell.
void tableRows(xmlNode* table, Rows* rows)
{
    auto readRow = [rows](xmlNode* tr) {
        QStringList row;
        for (xmlNode* c = tr->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            const QByteArray name = nameOf(c);
            if (name != "td" && name != "th")
                continue;
            QString text;
            cellText(c->children, &text);
            row << collapsed(text);
        }
        addRow(rows, row);
    };
    for (xmlNode* n = table->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QByteArray name = nameOf(n);
        if (name == "tr") {
            readRow(n);
        } else if (name == "thead" || name == "tbody" || name == "tfoot") {
            for (xmlNode* r = n->children; r; r = r->next)
                if (r->type == XML_ELEMENT_NODE && nameOf(r) == "tr")
                    readRow(r);
        }
    }
}

// Tables in document order, outer before inner; false from visit stops.
bool eachTable(xmlNode* node, const std::function<bool(xmlNode*)>& visit)
{
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QByteArray name = nameOf(n);
        if (name == "script" || name == "style" || name == "template")
            continue;
        if (name == "table" && !visit(n))
            return false;
        if (!eachTable(n->children, visit))
            return false;
    }
    return true;
}

} // namespace

bool parseHtml(const QString& html, Rows* rows, const TableChoice& accept)
{
    rows->clear();
    const QByteArray utf8 = markWrittenSpaces(html).toUtf8();
    // The text is already decoded: the parser reads it as UTF-8 whatever
    // its page says, and never fetches anything.
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc)
        return false;
    bool found = false;
    eachTable(xmlDocGetRootElement(doc), [&](xmlNode* table) {
        Rows candidate;
        tableRows(table, &candidate);
        if (accept && !accept(candidate))
            return true;
        *rows = candidate;
        found = true;
        return false;
    });
    xmlFreeDoc(doc);
    return found;
}

Rows parseText(const QString& text)
{
    // Line by line over the text: a file of nothing but line breaks or tabs
    // must not become millions of empty strings first.
    Rows rows;
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        const QStringView line = all.mid(start, end - start);
        if (!line.trimmed().isEmpty()) {
            QStringList row;
            for (const QStringView c : line.split(QLatin1Char('\t')))
                row << c.toString();
            addRow(&rows, row);
        }
        start = end + 1;
    }
    return rows;
}

namespace {

QString cellText(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        const double d = v.value.double_value;
        return QString::number(d, 'g', 15);
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    default:
        return QString();
    }
}

bool readXls(const QString& path, Rows* rows, QString* why)
{
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        if (why)
            *why = QStringLiteral("文件不是完整的 Excel 97-2003 工作簿（.xls），可能已损坏或没有保存完");
        return false;
    }
    bool ok = false;
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) == FREEXL_OK && sheets > 0
        && freexl_select_active_worksheet(handle, 0) == FREEXL_OK) {
        unsigned int rowCount = 0;
        unsigned short colCount = 0;
        if (freexl_worksheet_dimensions(handle, &rowCount, &colCount) == FREEXL_OK) {
            ok = true;
            for (unsigned int r = 0; r < rowCount && ok; ++r) {
                QStringList row;
                for (unsigned short c = 0; c < colCount; ++c) {
                    FreeXL_CellValue v;
                    std::memset(&v, 0, sizeof v);
                    if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                        ok = false;
                        break;
                    }
                    row << cellText(v);
                }
                addRow(rows, row);
            }
        }
    }
    freexl_close(handle);
    if (!ok && why)
        *why = QStringLiteral("工作簿的第一个工作表无法读出，文件可能已损坏");
    return ok;
}

} // namespace

QString tooLargeReason()
{
    return QStringLiteral("文件太大（超过%1兆字节），不是一个家庭的收支表格").arg(kMostFileBytes / (1024 * 1024));
}

QString unreadableReason() { return QStringLiteral("文件无法打开或读取，请检查文件是否还在、是否有权限读取"); }

QString unwritableReason()
{
    return QStringLiteral("文件无法写入，请检查磁盘空间是否足够、是否有权限写入这个文件夹");
}

QString binaryReason() { return QStringLiteral("文件中有不是文字的内容，它不是文本文件或网页，可能是别的类型的文件"); }

bool read(const QString& path, Kind k, Rows* rows, QString* why, const TableChoice& accept)
{
    rows->clear();
    if (QFileInfo(path).size() > kMostFileBytes) {
        if (why)
            *why = tooLargeReason();
        return false;
    }
    if (k == Kind::Text) {
        TextTableReader text;
        if (!text.open(path, why))
            return false;
        while (text.next(rows, std::numeric_limits<int>::max())) {
        }
        return true;
    }
    if (k == Kind::Xls)
        return readXls(path, rows, why);
    if (k == Kind::Xlsx) {
        XlsxReader book;
        Rows sheet;
        if (!book.open(path, why) || !book.readSheet(0, &sheet, why))
            return false;
        for (const QStringList& row : sheet)
            addRow(rows, row);
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = unreadableReason();
        return false;
    }
    const QByteArray bytes = f.readAll();
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // A binary file (a workbook named .txt, a picture) is no table of text.
    if (!utf16 && bytes.contains('\0')) {
        if (why)
            *why = binaryReason();
        return false;
    }
    const QString text = decodeText(bytes);
    if (!parseHtml(text, rows, accept)) {
        if (why)
            *why = QStringLiteral("网页中没有找到表格");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Writing

namespace {

QString htmlEscape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    QChar previous;
    for (QChar c : s) {
        const QChar before = previous;
        previous = c;
        switch (c.unicode()) {
        // A page collapses runs of white space; as characters, a second
        // space and a tab come back as typed.
        case ' ':
            out += before == QLatin1Char(' ') || before == QLatin1Char('\t') ? QLatin1String("&#32;") : QLatin1String(" ");
            break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\r': break;
        case '\n': out += QLatin1String("<br>"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QByteArray htmlBytes(const Rows& rows, const Step& step)
{
    QString s = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
                               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n"
                               "<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                               "<TABLE BORDER=1 CELLSPACING=0>\r\n");
    for (const QStringList& row : rows) {
        if (step && !step())
            return QByteArray();
        s += QLatin1String("<TR>");
        for (const QString& c : row)
            s += QLatin1String("<TD>") + htmlEscape(c) + QLatin1String("</TD>");
        s += QLatin1String("</TR>\r\n");
    }
    s += QLatin1String("</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
    return s.toUtf8();
}

QByteArray textBytes(const Rows& rows, const Step& step)
{
    // UTF-8 with a byte-order mark, so that other programs see the encoding.
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        if (step && !step())
            return QByteArray();
        QStringList cells;
        for (QString c : row) {
            // No quoting in this form: a tab or line break inside a cell
            // would split it, so it becomes a space.
            c.replace(QLatin1String("\r\n"), QLatin1String(" "));
            c.replace(QLatin1Char('\t'), QLatin1Char(' '));
            c.replace(QLatin1Char('\n'), QLatin1Char(' '));
            c.replace(QLatin1Char('\r'), QLatin1Char(' '));
            cells << c;
        }
        out += cells.join(QLatin1Char('\t')).toUtf8();
        out += "\r\n";
    }
    return out;
}

bool write(const QString& path, Kind k, const Rows& rows, QString* why, const Step& step, const PixelWidths& widths)
{
    if (k == Kind::Xlsx)
        return writeXlsx(path, rows, why, step, widths);
    // A step that says stop leaves no file (and an old one as it was).
    bool stopped = false;
    const Step counted = [&] {
        if (step && !step())
            stopped = true;
        return !stopped;
    };
    QByteArray bytes;
    if (k == Kind::Html)
        bytes = htmlBytes(rows, counted);
    else if (k == Kind::Text)
        bytes = textBytes(rows, counted);
    else if (!xlsBytes(rows, &bytes, why))
        return false;
    if (stopped || (k == Kind::Xls && step && !step())) {
        if (why)
            *why = QStringLiteral("已取消");
        return false;
    }
    // QSaveFile writes a temporary file beside the target and renames it on commit.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (why)
            *why = unwritableReason();
        return false;
    }
    return true;
}

double xlsxColumnWidth(int pixels)
{
    return qBound(4.0, (pixels - 5) / 7.0, 80.0);
}

namespace {

// A workbook writes a character XML cannot hold as "_x0001_"; a text that
// itself reads "_x0041_" gets its "_" written as "_x005F_", so that a reader
// gives back exactly what was written.
QByteArray xlsxText(const QString& text)
{
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString t = text.left(32767);
    if (t.contains(QLatin1String("_x")))
        t.replace(escapeLike, QStringLiteral("_x005F_"));
    return t.toUtf8();
}

} // namespace

bool writeXlsx(const QString& path, const Rows& rows, QString* why, const Step& step, const PixelWidths& widths)
{
    if (rows.size() > 1048576) {
        if (why)
            *why = QStringLiteral("行数超过一个工作表能容纳的1048576行");
        return false;
    }
    // The titles the program writes for amounts and for dates.
    static const QStringList amountTitles{QStringLiteral("收入金额"), QStringLiteral("支出金额"), QStringLiteral("帐户余额"),
                                          QStringLiteral("每月金额"), QStringLiteral("小计")};
    static const QStringList dateTitles{QStringLiteral("日期"), QStringLiteral("起始日期")};
    const QStringList titles = rows.isEmpty() ? QStringList() : rows.first();

    // Written beside the target under another name and renamed when whole,
    // so that a failed or stopped export leaves an old file as it was.
    const QFileInfo target(path);
    QTemporaryFile scratch(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("XXXXXX"));
    if (!scratch.open()) {
        if (why)
            *why = unwritableReason();
        return false;
    }
    scratch.close();
    lxw_workbook* book = workbook_new(QFile::encodeName(scratch.fileName()).constData());
    if (!book) {
        if (why)
            *why = unwritableReason();
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < titles.size(); ++c) {
        const double guess = amountTitles.contains(titles.at(c)) ? 14 : dateTitles.contains(titles.at(c)) ? 12 : 18;
        const double width = c < widths.size() ? xlsxColumnWidth(widths.at(c)) : guess;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    bool stopped = false;
    for (int r = 0; r < rows.size() && !stopped; ++r) {
        if (step && !step()) {
            stopped = true;
            break;
        }
        const QStringList& row = rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QString& text = row.at(c);
            if (text.isEmpty())
                continue;
            const QString title = c < titles.size() ? titles.at(c) : QString();
            Money m;
            const QDate d = r > 0 && dateTitles.contains(title) ? Dates::parse(text) : QDate();
            if (r == 0) {
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), xlsxText(text).constData(), bold);
            } else if (amountTitles.contains(title) && Money::parse(text, &m)) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), m.toDouble(), amount);
            } else if (d.isValid()) {
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0.0};
                worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &when, date);
            } else {
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), xlsxText(text).constData(), nullptr);
            }
        }
    }
    const lxw_error closed = workbook_close(book);
    if (stopped || closed != LXW_NO_ERROR) {
        if (why)
            *why = stopped ? QStringLiteral("已取消") : unwritableReason();
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(scratch.fileName(), path)) {
        if (why)
            *why = unwritableReason();
        return false;
    }
    scratch.setAutoRemove(false);
    return true;
}

} // namespace TableFile
