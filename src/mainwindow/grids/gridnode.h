#pragma once
// The selected tree node as the lists need it.

#include "branch.h"

#include <QString>

struct GridNode {
    QString typeId;   // empty: no current node
    QString typeFlag; // CategoryCodes::classRow for a root, else its class's code
    bool isValid() const { return !typeId.isEmpty(); }
    bool isRoot() const { return typeFlag == CategoryCodes::classRow; }
    Branch branch() const { return branchOf(typeId); }
};
