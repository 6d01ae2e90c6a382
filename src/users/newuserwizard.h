#pragma once
// The new-user wizard ("添加新用户"): page 1 asks for the name and the
// description, page 2 for the password typed twice; "完   成" writes the
// user with a ready catalogue and adds the entry to the administration list.

#include <QDialog>

class IMessageBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class DataModule;

class NewUserWizard : public QDialog {
    Q_OBJECT
public:
    // list: the administration list that receives the new user's entry (may be null).
    NewUserWizard(DataModule* dm, IMessageBox* msg, QTreeWidget* list, QWidget* parent = nullptr);

    int page() const { return page_; }
    int createdUserId() const { return createdId_; }

    QLabel* pictureLabel;
    QFrame* separatorLine;
    QLabel* titleLabel;
    // The two fields and their captions: name and description on page 1,
    // password and its confirmation on page 2.
    QLabel* firstLabel;
    QLabel* secondLabel;
    QLineEdit* firstEdit;
    QLineEdit* secondEdit;
    QLabel* hintLabel;
    QPushButton* backButton; // < 上一步
    QPushButton* nextButton; // 下一步 > / 完   成
    QPushButton* cancelButton; // 取  消

private:
    void showPage(int page);
    void keepPage();
    void back();
    void next();
    void cancel();
    void finish();

    DataModule* dm_;
    IMessageBox* msg_;
    QTreeWidget* list_;
    int page_ = 0;
    bool hintShown_ = false;
    int createdId_ = -1;
    QString name_, description_, password_, confirmation_;
};
