#pragma once
// The rules of a side book, the address book (AC_Address) or the favourites
// (AC_Memo): the number of a new row and the group it starts with, and the
// checks before a post. A post remembers the row's group for the next new row.

#include "recordsetrules.h"

#include <QString>

class SideBookRules : public RecordSetRules {
public:
    // What a row needs besides its group.
    enum class Names {
        Free,    // any name or none (favourites)
        Checked, // a name, and a name already in the book is posted only when the user agrees (address book)
    };

    // Installs the rules on rs, whose rows are stored in table.
    SideBookRules(LedgerRules& owner, RecordSet* rs, const QString& table, Names names);

    // The group the next new row starts with; the insert command sets it from
    // the selected group node.
    void setRememberedGroup(const QString& group) { rememberedGroup_ = group; }

private:
    // The events, installed on the book's record set.
    void fillNewRow(RecordSet& rs); // a new row's number and group
    void rowInserted(RecordSet& rs);
    void editStarted(RecordSet& rs);
    bool aboutToPost(RecordSet& rs);

    bool confirmRepeatedName(RecordSet& rs, const QString& name);

    QString table_;
    Names names_;
    QString rememberedGroup_;
};
