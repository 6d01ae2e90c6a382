#include "fileimport.h"

#include <algorithm>
#include <limits>

bool FileImport::open(const QString& path, TableFile::Kind fileKind)
{
    rows_.clear();
    text_.reset();
    if (fileKind != TableFile::Kind::Text) {
        // A web page may hold other tables (a menu, a layout) before the list.
        const ImportKind kind = kind_;
        const TableFile::TableChoice ofThatKind = [kind](const TableFile::Rows& table) {
            TableFile::Rows copy = table;
            return Importer::recognise(kind, &copy);
        };
        return TableFile::read(path, fileKind, &rows_, nullptr, ofThatKind) && Importer::recognise(kind_, &rows_);
    }
    auto text = std::make_unique<TextTableReader>();
    if (!text->open(path) || !text->next(&rows_, partRows + 1) || !Importer::isTitleRow(kind_, rows_.first()))
        return false;
    rows_.removeFirst();
    text_ = std::move(text);
    return true;
}

int FileImport::rowEstimate() const
{
    if (!text_)
        return int(rows_.size());
    // The title row is not imported.
    return int(std::min<qint64>(text_->lineCount() - 1, std::numeric_limits<int>::max()));
}

Importer::Outcome FileImport::run(ImportLog& log, const Importer::Step& step)
{
    Importer importer(dm_);
    importer.begin(kind_, log);
    TableFile::Rows part;
    part.swap(rows_);
    const bool streamed = text_ != nullptr;
    if (streamed) {
        for (;;) {
            TableFile::Rows more;
            if (!text_->next(&more, partRows))
                break;
            // The rows of the part's last date wait for the next part (a
            // part all of one date grows until the date changes).
            qsizetype cut = part.size();
            const QString lastDate = part.isEmpty() ? QString() : part.last().value(0);
            while (cut > 0 && part.at(cut - 1).value(0) == lastDate)
                --cut;
            if (cut == 0) {
                part += more;
                continue;
            }
            const TableFile::Rows carried = part.mid(cut);
            part.resize(cut);
            // After a failed statement the rest is only counted (all of it
            // is refused); after 取消 nothing more is read.
            if (!importer.feed(part, step) && importer.wasCancelled())
                return importer.finish();
            part = carried + more;
        }
        text_.reset();
    }
    // A text file's last row may be a ledger's totals (the other kinds were
    // recognised whole).
    if (streamed && !part.isEmpty() && Importer::isTotalsRow(kind_, part.last()))
        part.removeLast();
    importer.feed(part, step);
    return importer.finish();
}
