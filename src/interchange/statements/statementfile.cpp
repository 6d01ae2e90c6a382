#include "statementfile.h"

#include "billreader.h"
#include "tablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <uchardet/uchardet.h>

namespace {

// Most bytes are zero at one parity in UTF-16 text of Chinese and ASCII
// alike (ASCII's high bytes, and commas and digits between the characters).
QString utf16WithoutMark(const QByteArray& bytes)
{
    const int n = int(qMin<qsizetype>(bytes.size(), 4096)) & ~1;
    if (n < 4)
        return QString();
    int evenZero = 0, oddZero = 0;
    for (int i = 0; i < n; i += 2) {
        evenZero += bytes.at(i) == 0;
        oddZero += bytes.at(i + 1) == 0;
    }
    const int half = n / 2;
    if (oddZero * 3 > half && evenZero * 10 < half)
        return QStringLiteral("UTF-16LE");
    if (evenZero * 3 > half && oddZero * 10 < half)
        return QStringLiteral("UTF-16BE");
    return QString();
}

QString detected(const QByteArray& bytes)
{
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), 1 << 20)));
    uchardet_data_end(detector);
    const QString name = QString::fromLatin1(uchardet_get_charset(detector)).toUpper();
    uchardet_delete(detector);
    return name;
}

} // namespace

namespace StatementFile {

QString decode(const QByteArray& bytes, QString* encoding)
{
    QString name;
    QByteArray body = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        name = QStringLiteral("UTF-8");
        body = bytes.mid(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        name = QStringLiteral("UTF-16LE");
        body = bytes.mid(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        name = QStringLiteral("UTF-16BE");
        body = bytes.mid(2);
    } else {
        name = utf16WithoutMark(bytes);
        if (name.isEmpty()) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(bytes);
            if (!utf8.hasError())
                name = QStringLiteral("UTF-8");
        }
        if (name.isEmpty()) {
            // Only the encodings a Chinese bank writes are believed: on a short
            // file uchardet may guess a Western or Korean code page for GBK.
            const QString guess = detected(bytes);
            name = guess == QLatin1String("BIG5") || guess == QLatin1String("GB18030") ? guess
                                                                                        : QStringLiteral("GB18030");
        }
    }
    if (encoding)
        *encoding = name;
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

StatementTable parseText(const QByteArray& bytes)
{
    StatementTable t;
    const QString text = decode(bytes, &t.encoding);
    const QStringView head = QStringView(text).left(8192);
    const QChar separator = head.count(QLatin1Char('\t')) > head.count(QLatin1Char(',')) ? QLatin1Char('\t')
                                                                                          : QLatin1Char(',');
    QList<int> lines;
    const QList<QStringList> all = BillReader::cells(text, separator, &lines);
    for (int i = 0; i < all.size(); ++i) {
        QStringList cells = all.at(i);
        // Banks pad with tabs and write "=\"6214...\"" to keep numbers as text.
        bool blank = true;
        for (QString& c : cells) {
            if (c.startsWith(QLatin1String("=\"")) && c.endsWith(QLatin1Char('"')))
                c = c.mid(2, c.size() - 3);
            c = c.trimmed();
            blank = blank && c.isEmpty();
        }
        if (blank)
            continue;
        t.rows << cells;
        t.lines << lines.at(i);
    }
    return t;
}

bool read(const QString& path, StatementTable* table, QString* why)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile()) {
        *why = QStringLiteral("导入文件不存在！");
        return false;
    }
    if (info.size() > TableFile::kMostFileBytes) {
        *why = QStringLiteral("文件“%1”太大，不是银行流水文件。").arg(name);
        return false;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx")) {
        TableFile::Rows rows;
        QString problem;
        const TableFile::Kind kind = suffix == QLatin1String("xls") ? TableFile::Kind::Xls : TableFile::Kind::Xlsx;
        if (!TableFile::read(path, kind, &rows, &problem)) {
            *why = QStringLiteral("无法读取银行流水文件“%1”：%2").arg(name, problem);
            return false;
        }
        *table = StatementTable();
        for (int i = 0; i < rows.size(); ++i) {
            table->rows << rows.at(i);
            table->lines << i + 1;
        }
        return true;
    }
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("txt")) {
        *why = QStringLiteral("请选择银行导出的流水文件（.csv、.txt、.xls 或 .xlsx）。");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("无法读取银行流水文件“%1”。").arg(name);
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.left(4096).contains('\0') && utf16WithoutMark(bytes).isEmpty() && !bytes.startsWith("\xFF\xFE")
        && !bytes.startsWith("\xFE\xFF")) {
        *why = QStringLiteral("文件“%1”不是文本文件，不是银行流水。").arg(name);
        return false;
    }
    *table = parseText(bytes);
    return true;
}

} // namespace StatementFile
