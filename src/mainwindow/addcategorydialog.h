#pragma once
// The naming dialog of income and expense categories: the name and the
// "参与统计" box. AddGroupDialog (address-book and favourites groups) is the
// same dialog without the box.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataModule;

class AddCategoryDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Add, Edit };
    // Add mode: `code` is the class code of the new member. Edit mode: the
    // member's own code.
    AddCategoryDialog(DataModule* dm, Mode mode, const QString& code, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    // The code of the created member after an accepted add.
    QString newCode() const { return newCode_; }

    QLabel* nameLabel;
    QLineEdit* nameEdit;
    QCheckBox* includedBox = nullptr; // "参与统计"; none in a group dialog
    QPushButton* okButton;
    QPushButton* cancelButton;

public slots:
    // "确定": creates or renames the member (an empty name closes as cancelled).
    void confirm();
    void cancel();

protected:
    AddCategoryDialog(DataModule* dm, Mode mode, const QString& code, bool withIncludedBox, QWidget* parent);
    void showEvent(QShowEvent* e) override;

private:
    void build(bool withIncludedBox);
    void load();
    DataModule* dm_;
    Mode mode_;
    QString code_;
    QString newCode_;
    bool loaded_ = false;
};
