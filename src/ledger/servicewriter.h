#pragma once
// A RowWriter whose rows go to a service of the rule libraries. It is the
// writer of its record set while it lives, and tells the user what a write
// came to: a refusal shows its message and asks for the field at fault (a
// refusal without a message is a question the user declined); a row someone
// else changed or deleted meanwhile is dropped with a warning and the list
// read again; a failed statement was reported already.

#include "rowwriter.h"
#include "writeresult.h"

#include <QPointer>
#include <QString>

#include <functional>

class DataModule;
class RecordSet;

class ServiceWriter : public RowWriter {
public:
    ~ServiceWriter() override;
    ServiceWriter(const ServiceWriter&) = delete;
    ServiceWriter& operator=(const ServiceWriter&) = delete;

protected:
    using FocusField = std::function<void(RecordSet& rs, const QString& field)>;
    // focus: how the grid of rs puts the cursor in a field; without it the cursor stays.
    ServiceWriter(DataModule& dm, RecordSet* rs, FocusField focus = {});

    // True when the write was done; otherwise the user has been told why not.
    bool settle(RecordSet& rs, const WriteResult& result);
    // The record set written through this writer (null once it is gone).
    RecordSet* written() const { return written_; }

private:
    DataModule& data_;
    QPointer<RecordSet> written_;
    FocusField focus_;
};
