#pragma once
// The address-book search window ("通讯录查询"), created once and hidden
// between uses; the chosen group is remembered for the run.

#include <QDialog>

class GridPages;
class QComboBox;
class QLineEdit;
class QPushButton;
class DataModule;

class AddressSearchDialog : public QDialog {
    Q_OBJECT
public:
    AddressSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent = nullptr);
    QLineEdit *nameEdit, *phoneEdit, *qqEdit, *emailEdit, *homepageEdit, *birthdayEdit, *addressEdit, *companyEdit,
        *titleEdit, *notesEdit;
    QComboBox* groupCombo;
    QPushButton *searchButton, *cancelButton;
    QString rememberedGroup;
    void prepare();
    // "查询": filters the address book by every field filled in.
    void search();

protected:
    void showEvent(QShowEvent* e) override;

private:
    DataModule* dm_;
    GridPages* pages_;
};
