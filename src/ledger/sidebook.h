#pragma once
// A side book of a member, the address book (AC_Address) or the favourites
// (AC_Memo): the one way its rows change. Every row has a group; an address
// needs a name, and a name already in the book is written only when the user
// agrees (two people may share a name). The group of the last row written is
// the one the next new row starts with.

#include "sidebookrow.h"
#include "writeresult.h"

#include "memberservice.h"

#include <functional>

class DataModule;
class KeyedRow;

class SideBook : public MemberService {
    Q_OBJECT
public:
    // What a row needs besides its group.
    enum class Names {
        Free,    // any name or none (favourites)
        Checked, // a name, and a name already in the book only when the user agrees (address book)
    };
    struct Book {
        QString table;
        Names names;
        QStringList details; // the other columns of the table, as SideBookRow::details holds them
        QString nameCaption;       // the name and the details as the grid titles them
        QStringList detailCaptions;
    };
    static Book addresses();
    static Book favourites();

    // Asks the user a question; true when the answer is OK.
    using Ask = std::function<bool(const QString& question)>;

    SideBook(DataModule& dm, const Book& book, int user = 0, QObject* parent = nullptr);

    const Book& book() const { return book_; }

    // What a new row starts with: the next number and the remembered group.
    SideBookRow proposal();
    // The group the next new row starts with; the insert command sets it from
    // the selected group node.
    void setRememberedGroup(const QString& group) { rememberedGroup_ = group; }

    // A new row; sets row's number. A question the user declines refuses the
    // row without a message, naming the name field.
    WriteResult add(SideBookRow& row, const Ask& ask);
    // The stored row, as the caller read it, becomes row.
    WriteResult change(const SideBookRow& stored, const SideBookRow& row, const Ask& ask);
    // The stored row, as the caller read it.
    WriteResult remove(const SideBookRow& stored);

signals:
    // A row was written or removed.
    void changed();

private:
    // The checks in the order the user is told of them, the question included;
    // stored, when given, is the row as read (its unchanged texts stay as they are).
    WriteResult check(const SideBookRow& row, const SideBookRow* stored, const Ask& ask);
    WriteResult write(const SideBookRow* stored, SideBookRow& row);
    KeyedRow keyed(const SideBookRow& row) const;

    Book book_;
    QString rememberedGroup_;
};
