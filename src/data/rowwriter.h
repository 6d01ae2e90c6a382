#pragma once
// How the rows of a record set reach the database when a service of the rule
// libraries owns their table: the record set keeps the rows on view and the
// edit buffer, the writer turns the buffer into the service's typed record and
// calls the service. The rules live in the service, never here.

class RecordSet;

class RowWriter {
public:
    virtual ~RowWriter() = default;
    // The values a new row starts with (they do not make the row modified).
    virtual void fillNewRow(RecordSet& rs) = 0;
    // Stores the row being edited or inserted. False keeps the row in editing
    // with what was typed; true leaves it stored (the writer may have set what
    // the service worked out, such as a number, into the buffer).
    virtual bool writeRow(RecordSet& rs) = 0;
    // Deletes the current row as it is stored. True when it is gone.
    virtual bool deleteRow(RecordSet& rs) = 0;
};
