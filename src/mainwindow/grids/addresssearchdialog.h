#pragma once
// The address-book search window ("通讯录查询").

#include "sidebooksearchdialog.h"

class AddressSearchDialog : public SideBookSearchDialog {
    Q_OBJECT
public:
    AddressSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent = nullptr);
    QLineEdit *phoneEdit, *qqEdit, *emailEdit, *homepageEdit, *birthdayEdit, *addressEdit, *companyEdit, *titleEdit,
        *notesEdit;
    void search() override;
};
