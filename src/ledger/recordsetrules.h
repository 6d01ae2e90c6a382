#pragma once
// What the rules of every record set share: the owner whose states and
// signals the grids follow, the record set the rules are installed on, and
// taking the rules off it again when they go.

#include "ownchange.h"
#include "recordset.h"

#include <QPointer>
#include <QString>

class DataModule;
class LedgerRules;

class RecordSetRules {
public:
    virtual ~RecordSetRules();
    RecordSetRules(const RecordSetRules&) = delete;
    RecordSetRules& operator=(const RecordSetRules&) = delete;

    RecordSet* recordSet() const { return rs_; }

    // The grid of rs (the record set these rules are on) goes back to row
    // selection: before every move, and after the cancel command.
    void leaveCellEditing(RecordSet& rs) { setGridEditing(rs, false); }

protected:
    // Installs what every record set does on a move and on a cancelled edit;
    // the subclass installs the rest of its events.
    RecordSetRules(LedgerRules& owner, RecordSet* rs);

    // Cell editing (true) or row selection (false) for the grid of rs.
    virtual void setGridEditing(RecordSet& rs, bool on);
    // "撤消编辑" is enabled while a row is being typed, and "删除记录" gives
    // up its Del shortcut meanwhile.
    void setUndo(bool on);
    // Says why the row cannot be posted, focuses the field; returns false.
    bool refuse(RecordSet& rs, const QString& message, const QString& field);
    // Asks the grid of rs to focus the column of the field.
    void requestFocus(RecordSet& rs, const QString& field);
    qint64 user() const;

    LedgerRules& owner_;
    DataModule* dm_;
    int& ownChanges_; // the owner's count of the changes the rules make themselves

private:
    QPointer<RecordSet> rs_;
};
