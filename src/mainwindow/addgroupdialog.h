#pragma once
// The naming dialog of address-book and favourites groups: the category
// dialog without the "参与统计" box.

#include "addcategorydialog.h"

class AddGroupDialog : public AddCategoryDialog {
    Q_OBJECT
public:
    AddGroupDialog(DataModule* dm, Mode mode, const QString& code, QWidget* parent = nullptr);
};
