#pragma once
// The "定期记录" list's edit buffer and the RecurringTemplates: leaving a row
// hands the typed template to the service and shows the NextDate it worked
// out (and the switch it turned off). A refusal shows the service's message
// and keeps what was typed. QtCore only.

#include "recurringentries.h"
#include "servicewriter.h"

#include <QObject>

class RecurringTemplates;

class TemplateEditor : public QObject, public ServiceWriter {
public:
    TemplateEditor(RecurringTemplates& templates, RecordSet* rs, QObject* parent = nullptr);

    // The template in the record set's current row: as typed, or as it was read.
    static RecurringTemplate templateOf(const RecordSet& rs, bool asRead);

    // New templates come from "设为定期记录...", never from a new row of the list.
    void fillNewRow(RecordSet&) override {}
    bool writeRow(RecordSet& rs) override;
    bool deleteRow(RecordSet& rs) override;

private:
    RecurringTemplates& templates_;
};
