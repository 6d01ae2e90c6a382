#include "xlsxreader.h"

#include "zipmember.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>

namespace {

void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// Whether a number format shows a date or time: built-in formats 14-22,
// 27-36, 45-47, 50-58, or a format code with date or time letters outside
// quoted text and brackets.
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    bool quoted = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = false;
        else if (!quoted && !bracket && QStringLiteral("ymdhsYMDHS").contains(c))
            return true;
    }
    return false;
}

// "AB12" -> 27 (the column, 0-based); -1 without letters.
int columnOf(QStringView reference)
{
    int column = 0, letters = 0;
    for (QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        column = column * 26 + (u - 'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters ? column - 1 : -1;
}

// The text of the element the reader stands at the start of, its
// children's text included, without recursion: a cell may be nested
// arbitrarily deep. Phonetic runs (rPh) are no text of the cell. The reader
// is left at the element's end.
QString elementText(QXmlStreamReader& r)
{
    QString text;
    qint64 depth = 1, phonetic = 0;
    while (depth > 0 && !r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (phonetic || r.name() == QLatin1String("rPh"))
                ++phonetic;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (phonetic)
                --phonetic;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (!phonetic)
                text += r.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// "_x0001_" stands for a character XML cannot hold (and "_x005F_" for the
// "_" of a text that looks like one).
QString unescaped(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString resolvedTarget(const QString& target)
{
    // Targets are relative to xl/ unless absolute.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString t = target;
    while (t.startsWith(QLatin1String("./")))
        t = t.mid(2);
    return QStringLiteral("xl/") + t;
}

} // namespace

XlsxReader::XlsxReader() = default;

XlsxReader::~XlsxReader() { close(); }

void XlsxReader::close()
{
    if (zip_)
        zip_discard(zip_);
    zip_ = nullptr;
    sheetNames_.clear();
    sheetParts_.clear();
    sharedStrings_.clear();
    dateStyles_.clear();
    bytes_.clear();
}

namespace {

QString damagedArchive()
{
    return QStringLiteral("文件不是完整的 .xlsx 工作簿，可能已损坏或没有保存完");
}

} // namespace

bool XlsxReader::open(const QString& path, QString* why)
{
    close();
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        setWhy(why, error == ZIP_ER_OPEN || error == ZIP_ER_READ ? QStringLiteral("文件无法打开") : damagedArchive());
        return false;
    }
    return openArchive(archive, why);
}

bool XlsxReader::openBytes(const QByteArray& bytes, QString* why)
{
    close();
    bytes_ = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        bytes_.clear();
        setWhy(why, damagedArchive());
        return false;
    }
    return openArchive(archive, why);
}

bool XlsxReader::openArchive(zip* archive, QString* why)
{
    zip_ = archive;
    if (!readWorkbook(why) || !readSharedStrings(why) || !readStyles(why)) {
        close();
        return false;
    }
    return true;
}

bool XlsxReader::readPart(const QString& name, QByteArray* out, QString* why, bool required)
{
    out->clear();
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, n.constData(), 0, &st) != 0) {
        if (required)
            setWhy(why, QStringLiteral("工作簿不完整，缺少必需的部分，可能已损坏或没有保存完"));
        return !required;
    }
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > quint64(ZipMember::kMostBytes)) {
        setWhy(why, QStringLiteral("工作簿中的一部分过大，可能已损坏"));
        return false;
    }
    zip_file_t* f = zip_fopen(zip_, n.constData(), 0);
    if (!f) {
        setWhy(why, QStringLiteral("工作簿中的一部分无法读出，可能已损坏或加了密码"));
        return false;
    }
    const ZipMember::Read read = ZipMember::readAll(f, st.size, out);
    zip_fclose(f);
    // A part that is shorter or longer than its header says is damaged.
    if (read != ZipMember::Read::Ok || quint64(out->size()) != st.size) {
        out->clear();
        setWhy(why, QStringLiteral("工作簿中的一部分已损坏"));
        return false;
    }
    return true;
}

bool XlsxReader::readWorkbook(QString* why)
{
    QByteArray rels, book;
    if (!readPart(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels, why, false)
        || !readPart(QStringLiteral("xl/workbook.xml"), &book, why))
        return false;
    QHash<QString, QString> targets;
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
            targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                           r.attributes().value(QLatin1String("Target")).toString());
    }
    QXmlStreamReader w(book);
    while (!w.atEnd()) {
        w.readNext();
        if (w.isStartElement() && w.name() == QLatin1String("sheet")) {
            const QXmlStreamAttributes a = w.attributes();
            QString id;
            for (const QXmlStreamAttribute& attr : a)
                if (attr.name() == QLatin1String("id"))
                    id = attr.value().toString();
            const QString target = targets.value(id);
            sheetNames_ << a.value(QLatin1String("name")).toString();
            sheetParts_ << (target.isEmpty() ? QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetParts_.size() + 1)
                                             : resolvedTarget(target));
        }
    }
    if (w.hasError() || sheetParts_.isEmpty()) {
        setWhy(why, QStringLiteral("工作簿中没有工作表"));
        return false;
    }
    return true;
}

bool XlsxReader::readSharedStrings(QString* why)
{
    QByteArray part;
    if (!readPart(QStringLiteral("xl/sharedStrings.xml"), &part, why, false))
        return false;
    if (part.isEmpty())
        return true;
    QXmlStreamReader r(part);
    QString current;
    bool inString = false;
    int skip = 0; // inside phonetic runs, which are no text of the cell
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si")) {
                inString = true;
                current.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                ++skip;
            } else if (r.name() == QLatin1String("t") && inString && !skip) {
                current += unescaped(elementText(r));
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("si")) {
                sharedStrings_ << current;
                inString = false;
            } else if (r.name() == QLatin1String("rPh")) {
                --skip;
            }
        }
    }
    if (r.hasError() || sharedStrings_.size() > kMostCells) {
        setWhy(why, QStringLiteral("工作簿的共享文本已损坏"));
        return false;
    }
    return true;
}

bool XlsxReader::readStyles(QString* why)
{
    QByteArray part;
    if (!readPart(QStringLiteral("xl/styles.xml"), &part, why, false))
        return false;
    if (part.isEmpty())
        return true;
    QHash<int, QString> codes;
    QXmlStreamReader r(part);
    bool inCellFormats = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt"))
                codes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                             r.attributes().value(QLatin1String("formatCode")).toString());
            else if (r.name() == QLatin1String("cellXfs"))
                inCellFormats = true;
            else if (inCellFormats && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                dateStyles_ << isDateFormat(id, codes.value(id));
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        }
    }
    if (r.hasError()) {
        setWhy(why, QStringLiteral("工作簿的格式部分已损坏"));
        return false;
    }
    return true;
}

QDateTime XlsxReader::dateTimeOfSerial(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // up to 9999-12-31
        return QDateTime();
    double days = std::floor(serial);
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    // Serial 60 is the spreadsheet's 1900-02-29, a day that never was.
    const QDate base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return QDateTime(base.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

QString XlsxReader::cellText(const QString& type, int style, const QString& value) const
{
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = value.toInt(&ok);
        return ok && i >= 0 && i < sharedStrings_.size() ? sharedStrings_.at(i) : QString();
    }
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("inlineStr"))
        return value;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return value;
    if (style >= 0 && style < dateStyles_.size() && dateStyles_.at(style)) {
        const QDateTime t = dateTimeOfSerial(v);
        if (t.isValid())
            return t.time() == QTime(0, 0) ? t.date().toString(Qt::ISODate)
                                           : t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return QString::number(v, 'g', 15);
}

bool XlsxReader::readSheet(int index, QList<QStringList>* rows, QString* why)
{
    rows->clear();
    if (!zip_ || index < 0 || index >= sheetParts_.size()) {
        setWhy(why, QStringLiteral("工作簿中没有这个工作表"));
        return false;
    }
    QByteArray part;
    if (!readPart(sheetParts_.at(index), &part, why))
        return false;
    QXmlStreamReader r(part);
    QStringList row;
    int rowNumber = 0, column = 0;
    QString type, value;
    int style = -1;
    bool inCell = false;
    // Rows and cells held, the empty ones that keep places included: a
    // small file of far-apart cells must not become gigabytes of empty text.
    qint64 cells = 0;
    const QString tooLarge = QStringLiteral("工作表过大（超过%1个单元格）").arg(kMostCells);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == QLatin1String("row")) {
                // Rows keep their places: skipped row numbers are empty rows.
                const int number = r.attributes().value(QLatin1String("r")).toInt();
                const int target = number > 0 ? std::min(number - 1, 1048576) : rowNumber;
                if (target > rows->size())
                    cells += target - rows->size();
                if (cells > kMostCells) {
                    setWhy(why, tooLarge);
                    rows->clear();
                    return false;
                }
                while (rows->size() < target)
                    rows->append(QStringList());
                row.clear();
                column = 0;
            } else if (name == QLatin1String("c")) {
                const QXmlStreamAttributes a = r.attributes();
                const int at = columnOf(a.value(QLatin1String("r")));
                column = at >= 0 ? at : column;
                type = a.value(QLatin1String("t")).toString();
                style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
                value.clear();
                inCell = true;
            } else if (inCell && name == QLatin1String("v")) {
                value = r.readElementText();
            } else if (inCell && name == QLatin1String("t")) {
                value += unescaped(elementText(r));
            }
        } else if (r.isEndElement()) {
            const QStringView name = r.name();
            if (name == QLatin1String("c") && inCell) {
                inCell = false;
                if (column < kMostColumns) {
                    cells += std::max(column - int(row.size()), 0) + 1;
                    if (cells > kMostCells) {
                        setWhy(why, tooLarge);
                        rows->clear();
                        return false;
                    }
                    while (row.size() < column)
                        row << QString();
                    row << cellText(type, style, value);
                }
                ++column;
            } else if (name == QLatin1String("row")) {
                ++cells;
                rows->append(row);
                rowNumber = int(rows->size());
            }
        }
    }
    if (r.hasError()) {
        setWhy(why, QStringLiteral("工作表已损坏"));
        rows->clear();
        return false;
    }
    return true;
}
