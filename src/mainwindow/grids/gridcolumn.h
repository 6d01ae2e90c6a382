#pragma once
// One column of a list grid: the record set field it shows, its title, width
// and colours, how its cells are edited (lookup, pick list, check box, date,
// amount) and its footer.

#include "recordset.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <functional>

struct GridColumn {
    QString field;            // record set field; for a lookup the key field
    QString name;             // the column's own name (TypeName2 ...), defaults to field
    QString title;
    int width = 80;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color;             // font colour of the column (invalid: default)
    bool bold = false;
    QString hint;             // title hint
    bool sortable = true;
    bool elide = false;       // "..." when cut
    bool checkBox = false;
    // What a tick (true) or an untick writes into a check-box column whose
    // field is not a flag (default: the flag itself).
    std::function<QVariant(bool on)> checkValue;
    bool date = false;        // masked date editor, shown "yyyy-m-d"
    bool money = false;       // "###,##0.00"
    bool blankZero = false;   // a money column shows nothing for 0 (the other side of an entry)
    bool readOnly = false;    // always read-only
    bool inputMethod = true;  // false: the input method is off in its editor (dates, amounts)
    std::function<bool()> dynamicReadOnly; // read-only while it says so
    // Lookup: shows lookup's nameField for the row whose lookupKey equals field.
    QPointer<RecordSet> lookup;
    QString lookupKey = QStringLiteral("TypeID");
    QString lookupName = QStringLiteral("TypeName");
    // The lookup keys most recently used, the latest first (offered first when typing).
    std::function<QStringList()> recent;
    QStringList pickList;     // fixed values (the plan's kinds)
    QString footer;           // footer text
    QColor footerColor;
    bool footerBold = false;
    Qt::Alignment footerAlign = Qt::AlignRight | Qt::AlignVCenter;

    QString columnName() const { return name.isEmpty() ? field : name; }
    bool isLookup() const { return !lookup.isNull(); }
};
