#pragma once
// What the address-book and favourites search windows share: a name, a
// group list (the group chosen is remembered for the run), 查询 and 取消.
// Each is created once and hidden between uses; every showing fills the
// group list afresh, centred on the main window, with the name in focus.

#include "branch.h"

#include <QDialog>
#include <QList>
#include <QPair>

class DataModule;
class GridPages;
class QComboBox;
class QLineEdit;
class QPushButton;

class SideBookSearchDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* nameEdit;
    QComboBox* groupCombo;
    QPushButton *searchButton, *cancelButton;
    QString rememberedGroup;
    void prepare();
    // "查询": filters the list by every field filled in.
    virtual void search() = 0;

protected:
    // groups: the branch whose members are the groups (the address book or the favourites).
    SideBookSearchDialog(DataModule* dm, GridPages* pages, Branch groups, QWidget* parent);
    // Lays the form out: the name and the group first, then rows.
    void layOut(const QString& nameCaption, const QList<QPair<QString, QWidget*>>& rows);
    // Plays the click and remembers the group; the group's code, empty for "所有".
    QString takeGroup();
    void showEvent(QShowEvent* e) override;

    DataModule* dm_;
    GridPages* pages_;

private:
    Branch groups_;
};
