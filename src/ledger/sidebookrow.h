#pragma once
// One row of a side book, the address book (AC_Address) or the favourites
// (AC_Memo), as the SideBook service takes and gives it. The books' rules
// concern the name and the group; the other columns (a contact's phone,
// e-mail, ...; a favourite's address and note) are kept as typed.

#include <QString>
#include <QStringList>

struct SideBookRow {
    // The stored column of each field: a refusal names the field at fault by it.
    static inline const QString fNumber = QStringLiteral("ID");
    static inline const QString fName = QStringLiteral("Name");
    static inline const QString fGroup = QStringLiteral("TypeID");

    qint64 number = 0; // ID
    QString name;
    QString group;       // the group's code in the catalogue
    QStringList details; // the book's other columns, in the order of SideBook::Book::details
};
