#pragma once
// The selected tree node as the lists need it.

#include <QChar>
#include <QString>

struct GridNode {
    QString typeId;   // empty: no current node
    QString typeFlag; // "0" root, "1" account, "2"/"3" categories, ...
    bool isValid() const { return !typeId.isEmpty(); }
    bool isRoot() const { return typeFlag == QLatin1String("0"); }
    QChar branch() const { return typeId.isEmpty() ? QChar() : typeId.at(0); }
};
