#pragma once
// "用户属性": name, description and lock of the user selected in user
// administration; confirming writes them and updates the list entry.

#include <QDialog>

class IMessageBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class DataModule;

class UserPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // entry: the selected row of the administration list (its name is the old name).
    UserPropertiesDialog(DataModule* dm, IMessageBox* msg, QTreeWidgetItem* entry, QWidget* parent = nullptr);

    QLabel* nameLabel;
    QLabel* descriptionLabel;
    QLineEdit* nameEdit;
    QLineEdit* descriptionEdit;
    QCheckBox* lockCheck;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void saveProperties();
    void cancel();

    DataModule* dm_;
    IMessageBox* msg_;
    QTreeWidgetItem* entry_;
};
