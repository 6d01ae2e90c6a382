#include "billreader.h"

#include "xlsxreader.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {

struct Record {
    int line = 0;
    QStringList cells;
    QString text;
};

// Cells of a comma-separated text; a quoted cell may hold commas, doubled
// quotes and line breaks. Every cell loses surrounding spaces and tabs (the
// services pad cells and end order numbers with a tab).
QList<Record> records(const QString& text, QChar separator = QLatin1Char(','))
{
    QList<Record> out;
    Record current;
    current.line = 1;
    QString cell;
    bool quoted = false;
    int line = 1;
    int start = 0;
    auto endCell = [&] {
        current.cells << cell.trimmed();
        cell.clear();
    };
    auto endRecord = [&](int end) {
        endCell();
        current.text = text.mid(start, end - start).trimmed();
        out << current;
        current = Record();
        current.line = line;
        start = end + 1;
    };
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            cell.clear();
            quoted = true;
        } else if (c == separator) {
            endCell();
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRecord(i);
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !current.cells.isEmpty())
        endRecord(n);
    return out;
}

// Full-width brackets and stray spaces make no difference in a title.
QString titleKey(QString t)
{
    t.replace(QChar(0xFF08), QLatin1Char('(')).replace(QChar(0xFF09), QLatin1Char(')'));
    t.remove(QLatin1Char(' '));
    return t;
}

struct Layout {
    BillSource source;
    QStringList required; // every one must be in the title row
    // Field names in BillRow order: time, kind, payee, product, direction, amount,
    // method, status, orderNo, merchantOrderNo, remark, fee, refunded
    QStringList fields;
};

const QList<Layout>& layouts()
{
    static const QList<Layout> all = {
        {BillSource::Alipay,
         {QStringLiteral("交易时间"), QStringLiteral("交易分类"), QStringLiteral("交易对方"), QStringLiteral("商品说明"),
          QStringLiteral("收/支"), QStringLiteral("金额"), QStringLiteral("交易状态")},
         {QStringLiteral("交易时间"), QStringLiteral("交易分类"), QStringLiteral("交易对方"), QStringLiteral("商品说明"),
          QStringLiteral("收/支"), QStringLiteral("金额"), QStringLiteral("收/付款方式"), QStringLiteral("交易状态"),
          QStringLiteral("交易订单号"), QStringLiteral("商家订单号"), QStringLiteral("备注"), QString(), QString()}},
        {BillSource::AlipayWeb,
         {QStringLiteral("交易号"), QStringLiteral("交易创建时间"), QStringLiteral("交易对方"), QStringLiteral("商品名称"),
          QStringLiteral("金额(元)"), QStringLiteral("收/支"), QStringLiteral("交易状态")},
         {QStringLiteral("交易创建时间"), QStringLiteral("类型"), QStringLiteral("交易对方"), QStringLiteral("商品名称"),
          QStringLiteral("收/支"), QStringLiteral("金额(元)"), QString(), QStringLiteral("交易状态"),
          QStringLiteral("交易号"), QStringLiteral("商家订单号"), QStringLiteral("备注"), QStringLiteral("服务费(元)"),
          QStringLiteral("成功退款(元)")}},
        {BillSource::WeChat,
         {QStringLiteral("交易时间"), QStringLiteral("交易类型"), QStringLiteral("交易对方"), QStringLiteral("商品"),
          QStringLiteral("收/支"), QStringLiteral("金额(元)"), QStringLiteral("当前状态")},
         {QStringLiteral("交易时间"), QStringLiteral("交易类型"), QStringLiteral("交易对方"), QStringLiteral("商品"),
          QStringLiteral("收/支"), QStringLiteral("金额(元)"), QStringLiteral("支付方式"), QStringLiteral("当前状态"),
          QStringLiteral("交易单号"), QStringLiteral("商户单号"), QStringLiteral("备注"), QString(), QString()}},
    };
    return all;
}

// WeChat writes "/" for an empty cell. A line break or other control
// character inside a quoted cell shows as a space: the texts become notes
// and names, which hold none.
QString value(const QStringList& cells, int index)
{
    if (index < 0 || index >= cells.size())
        return QString();
    QString v = cells.at(index);
    for (QChar& c : v)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    v = v.trimmed();
    return v == QLatin1String("/") ? QString() : v;
}

QDate dateOf(const QString& text)
{
    const QString day = text.section(QLatin1Char(' '), 0, 0).trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(day, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

BillDirection directionOf(const QString& t)
{
    if (t == QStringLiteral("支出"))
        return BillDirection::Out;
    if (t == QStringLiteral("收入"))
        return BillDirection::In;
    if (t.isEmpty() || t == QStringLiteral("不计收支") || t == QLatin1String("/"))
        return BillDirection::Neutral;
    return BillDirection::Unknown;
}

const QString kExpected = QStringLiteral(
    "请选择从支付宝或微信支付导出的帐单文件：支付宝帐单的标题行含“交易时间、交易分类、交易对方、商品说明、收/支、金额、"
    "交易状态”，支付宝网页版帐单含“交易号、交易创建时间、交易对方、商品名称、金额（元）、收/支、交易状态”，"
    "微信支付帐单含“交易时间、交易类型、交易对方、商品、收/支、金额(元)、当前状态”。");

} // namespace

namespace BillReader {

QString decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    return gbk.isValid() ? QString(gbk.decode(bytes)) : text;
}

bool amountOf(const QString& text, Money* out)
{
    QString t = text.trimmed();
    t.remove(QChar(0x00A5)).remove(QChar(0xFFE5)).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    Money m;
    const qint64 most = qint64(99999999) * Money::kScale;
    if (!Money::parse(t, &m) || m.raw() > most || m.raw() < -most)
        return false;
    *out = m;
    return true;
}

QList<QStringList> cells(const QString& text, QChar separator, QList<int>* lines)
{
    QList<QStringList> out;
    for (const Record& r : records(text, separator)) {
        out << r.cells;
        if (lines)
            *lines << r.line;
    }
    return out;
}

QString sourceName(BillSource s)
{
    switch (s) {
    case BillSource::Alipay: return QStringLiteral("支付宝帐单");
    case BillSource::AlipayWeb: return QStringLiteral("支付宝网页版帐单");
    case BillSource::WeChat: return QStringLiteral("微信支付帐单");
    }
    return QString();
}

namespace {

// wholeRows: a row of a text file must have a cell for every title; one
// with fewer was cut off (a file not saved to the end) and is set aside. A
// workbook leaves a row's empty cells at the end out.
bool readRecords(const QList<Record>& all, Bill* bill, QString* error, bool wholeRows)
{
    int titleAt = -1;
    const Layout* layout = nullptr;
    QList<int> columns;
    for (int r = 0; r < all.size() && !layout; ++r) {
        QHash<QString, int> at;
        for (int c = 0; c < all.at(r).cells.size(); ++c)
            at.insert(titleKey(all.at(r).cells.at(c)), c);
        for (const Layout& l : layouts()) {
            bool all_ = true;
            for (const QString& t : l.required)
                all_ = all_ && at.contains(titleKey(t));
            if (!all_)
                continue;
            layout = &l;
            titleAt = r;
            for (const QString& f : l.fields)
                columns << (f.isEmpty() ? -1 : at.value(titleKey(f), -1));
            break;
        }
    }
    if (!layout) {
        *error = QStringLiteral("无法识别的帐单格式：文件中没有找到帐单的标题行。") + kExpected;
        return false;
    }
    bill->source = layout->source;
    const QStringList& titles = all.at(titleAt).cells;
    qsizetype titled = titles.size();
    while (titled > 0 && titles.at(titled - 1).isEmpty())
        --titled;
    for (int r = titleAt + 1; r < all.size(); ++r) {
        const Record& rec = all.at(r);
        bool blank = true;
        for (const QString& c : rec.cells)
            blank = blank && c.isEmpty();
        if (blank)
            continue;
        // The web export's footer of notes starts with a dashes line.
        if (rec.text.startsWith(QLatin1String("---")))
            break;
        if (wholeRows && rec.cells.size() < titled) {
            bill->unreadable << UnreadableBillRow{
                rec.line, rec.text.left(200),
                QStringLiteral("这一行不完整（只有%1列，标题行有%2列），文件可能没有保存完整")
                    .arg(rec.cells.size())
                    .arg(titled)};
            continue;
        }
        BillRow row;
        row.line = rec.line;
        const QStringList& c = rec.cells;
        row.time = value(c, columns.at(0));
        row.date = dateOf(row.time);
        row.kind = value(c, columns.at(1));
        row.payee = value(c, columns.at(2));
        row.product = value(c, columns.at(3));
        row.directionText = value(c, columns.at(4));
        row.direction = directionOf(row.directionText);
        const QString amountText = value(c, columns.at(5));
        row.method = value(c, columns.at(6));
        row.status = value(c, columns.at(7));
        row.orderNo = value(c, columns.at(8));
        row.merchantOrderNo = value(c, columns.at(9));
        row.remark = value(c, columns.at(10));
        if (columns.at(11) >= 0)
            amountOf(value(c, columns.at(11)), &row.fee);
        if (columns.at(12) >= 0)
            amountOf(value(c, columns.at(12)), &row.refunded);
        QString reason;
        if (!row.date.isValid())
            reason = QStringLiteral("交易时间无法识别");
        else if (!amountOf(amountText, &row.amount) || row.amount < Money())
            reason = QStringLiteral("金额无法识别");
        if (!reason.isEmpty()) {
            bill->unreadable << UnreadableBillRow{rec.line, rec.text.left(200), reason};
            continue;
        }
        bill->rows << row;
    }
    if (bill->rows.isEmpty() && bill->unreadable.isEmpty()) {
        *error = BillReader::sourceName(bill->source) + QStringLiteral("中没有交易记录，没有可导入的内容。");
        *bill = Bill();
        return false;
    }
    return true;
}

} // namespace

bool read(const QByteArray& bytes, Bill* bill, QString* error)
{
    *bill = Bill();
    if (bytes.trimmed().isEmpty()) {
        *error = QStringLiteral("帐单文件是空的。") + kExpected;
        return false;
    }
    return readRecords(records(decode(bytes)), bill, error, true);
}

bool readRows(const QList<QStringList>& rows, Bill* bill, QString* error)
{
    *bill = Bill();
    QList<Record> all;
    bool blank = true;
    for (int i = 0; i < rows.size(); ++i) {
        Record r;
        r.line = i + 1;
        for (const QString& c : rows.at(i)) {
            r.cells << c.trimmed();
            blank = blank && c.trimmed().isEmpty();
        }
        r.text = r.cells.join(QLatin1Char(','));
        all << r;
    }
    if (blank) {
        *error = QStringLiteral("帐单文件是空的。") + kExpected;
        return false;
    }
    return readRecords(all, bill, error, false);
}

bool readXlsx(const QByteArray& bytes, Bill* bill, QString* error)
{
    *bill = Bill();
    // Read from memory: a bill taken out of its password-protected zip is
    // never written to a temporary folder, where a crash would leave it.
    XlsxReader book;
    QList<QStringList> rows;
    QString why;
    if (!book.openBytes(bytes, &why) || !book.readSheet(0, &rows, &why)) {
        *error = QStringLiteral("无法读取这个 Excel（.xlsx）帐单，文件可能已损坏（%1）。").arg(why) + kExpected;
        return false;
    }
    return readRows(rows, bill, error);
}

} // namespace BillReader
