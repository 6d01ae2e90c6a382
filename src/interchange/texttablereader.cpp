#include "texttablereader.h"

#include <QFileInfo>
#include <QStringTokenizer>

namespace {

constexpr qint64 kBlockBytes = 1 << 20;
constexpr int kMostColumns = 16384; // as many as an .xlsx sheet has

// True when bytes end inside a UTF-8 sequence: a decoder that reads block
// by block keeps such a tail waiting instead of reporting it.
bool endsInsideSequence(const QByteArray& bytes)
{
    int continuation = 0;
    qsizetype i = bytes.size() - 1;
    while (i >= 0 && continuation < 4 && (uchar(bytes.at(i)) & 0xC0) == 0x80) {
        ++continuation;
        --i;
    }
    if (i < 0)
        return continuation > 0;
    const uchar lead = uchar(bytes.at(i));
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    return length > continuation + 1;
}

} // namespace

bool TextTableReader::open(const QString& path, QString* why)
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (QFileInfo(path).size() > TableFile::kMostFileBytes)
        return fail(TableFile::tooLargeReason());
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return fail(TableFile::unreadableReason());
    if (!settleEncoding(why))
        return false;
    switch (encoding_) {
    case Encoding::Utf16LE:
        decoder_ = QStringDecoder(QStringDecoder::Utf16LE);
        break;
    case Encoding::Utf16BE:
        decoder_ = QStringDecoder(QStringDecoder::Utf16BE);
        break;
    case Encoding::Gbk:
        decoder_ = QStringDecoder("GBK");
        break;
    case Encoding::Utf8:
        decoder_ = QStringDecoder(QStringDecoder::Utf8);
        break;
    }
    pending_.clear();
    at_ = 0;
    ended_ = false;
    return file_.seek(start_) || fail(TableFile::unreadableReason());
}

bool TextTableReader::settleEncoding(QString* why)
{
    const QByteArray head = file_.peek(3);
    start_ = 0;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        encoding_ = head.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        start_ = 2;
    } else if (head.startsWith("\xEF\xBB\xBF")) {
        encoding_ = Encoding::Utf8;
        start_ = 3;
    }
    const bool marked = start_ > 0;
    // One pass: lines counted; without a mark, binary data refused and UTF-8 tried.
    QStringDecoder utf16(encoding_ == Encoding::Utf16BE ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool validUtf8 = true;
    QByteArray last;
    lines_ = 0;
    bool lineHasText = false;
    auto count = [&](auto begin, auto end) {
        for (auto c = begin; c != end; ++c) {
            if (*c == '\n') {
                lines_ += lineHasText ? 1 : 0;
                lineHasText = false;
            } else if (*c != ' ' && *c != '\t' && *c != '\r') {
                lineHasText = true;
            }
        }
    };
    file_.seek(start_);
    while (!file_.atEnd()) {
        const QByteArray block = file_.read(kBlockBytes);
        if (block.isEmpty())
            break;
        if (encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE) {
            const QString text = utf16.decode(block);
            count(text.cbegin(), text.cend());
            continue;
        }
        if (block.contains('\0')) {
            if (why)
                *why = TableFile::binaryReason(); // a workbook named .txt, a picture
            return false;
        }
        count(block.cbegin(), block.cend());
        if (!marked && validUtf8) {
            const QString decoded = utf8.decode(block); // the decoder works as its result is taken
            validUtf8 = !utf8.hasError();
        }
        last = block;
    }
    lines_ += lineHasText ? 1 : 0;
    if (!marked)
        encoding_ = validUtf8 && !endsInsideSequence(last) ? Encoding::Utf8 : Encoding::Gbk;
    if (encoding_ == Encoding::Gbk && !QStringDecoder("GBK").isValid())
        encoding_ = Encoding::Utf8;
    return true;
}

bool TextTableReader::takeLine(QStringView* line)
{
    for (;;) {
        const qsizetype end = pending_.indexOf(QLatin1Char('\n'), at_);
        if (end >= 0) {
            *line = QStringView(pending_).mid(at_, end - at_);
            at_ = end + 1;
            return true;
        }
        if (ended_) {
            if (at_ >= pending_.size())
                return false;
            *line = QStringView(pending_).mid(at_); // the last line, without a line break
            at_ = pending_.size();
            return true;
        }
        pending_.remove(0, at_);
        at_ = 0;
        const QByteArray block = file_.read(kBlockBytes);
        if (block.isEmpty())
            ended_ = true;
        else
            pending_ += decoder_.decode(block);
    }
}

bool TextTableReader::next(TableFile::Rows* rows, int most)
{
    int added = 0;
    QStringView line;
    while (added < most && takeLine(&line)) {
        if (line.trimmed().isEmpty())
            continue;
        QStringList row;
        bool empty = true;
        // The cells past a worksheet's last column are no table's (and a
        // line of millions of tabs must not become millions of cells).
        for (const QStringView c : QStringTokenizer(line, u'\t')) {
            if (row.size() == kMostColumns)
                break;
            row << c.trimmed().toString();
            empty = empty && row.last().isEmpty();
        }
        if (empty)
            continue;
        rows->append(row);
        ++added;
    }
    return added > 0;
}
