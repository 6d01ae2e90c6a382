#include "servicewriter.h"

#include "datamodule.h"

ServiceWriter::ServiceWriter(DataModule& dm, RecordSet* rs, FocusField focus)
    : data_(dm), written_(rs), focus_(std::move(focus))
{
    rs->setWriter(this);
}

ServiceWriter::~ServiceWriter()
{
    if (written_ && written_->writer() == this)
        written_->setWriter(nullptr);
}

bool ServiceWriter::settle(RecordSet& rs, const WriteResult& result)
{
    switch (result.outcome) {
    case WriteResult::Done:
        return true;
    case WriteResult::Refused:
        if (!result.message.isEmpty())
            data_.messages()->show(QStringLiteral("提示"), result.message, MsgIcon::Information);
        if (!result.field.isEmpty() && focus_)
            focus_(rs, result.field);
        return false;
    case WriteResult::Stale:
        data_.messages()->show(QStringLiteral("提示"), result.message, MsgIcon::Warning);
        if (rs.isEditing())
            rs.cancel();
        data_.refresh(&rs);
        return false;
    case WriteResult::Failed:
        break;
    }
    return false;
}
