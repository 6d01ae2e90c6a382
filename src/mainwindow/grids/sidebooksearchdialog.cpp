/*
 * Base of the name-and-group search windows. The constructor only creates the shared widgets, so a
 * subclass must call layOut to place them with its own rows and wire the buttons. Each showing
 * then refills the group list through prepare. takeGroup saves the chosen text in rememberedGroup,
 * which fillGroups looks for on the next showing.
 */
#include "sidebooksearchdialog.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "searchdialogparts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

SideBookSearchDialog::SideBookSearchDialog(DataModule* dm, GridPages* pages, Branch groups, QWidget* parent)
    : QDialog(parent), dm_(dm), pages_(pages), groups_(groups)
{
    nameEdit = SearchDialogParts::textBox(50);
    groupCombo = new QComboBox;
    searchButton = new QPushButton(QStringLiteral("查询"));
    cancelButton = new QPushButton(QStringLiteral("取消"));
}

void SideBookSearchDialog::layOut(const QString& nameCaption, const QList<QPair<QString, QWidget*>>& rows)
{
    QList<QPair<QString, QWidget*>> all{{nameCaption, nameEdit}, {QStringLiteral("类别："), groupCombo}};
    all += rows;
    SearchDialogParts::formGrid(this, all, searchButton, cancelButton);
    connect(searchButton, &QPushButton::clicked, this, [this] { search(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        dm_->clickSound();
        reject();
    });
    DialogKeys::install(this, searchButton);
    groupCombo->installEventFilter(new SearchDialogParts::ListKeys(this, nullptr));
}

void SideBookSearchDialog::prepare()
{
    SearchDialogParts::fillGroups(groupCombo, dm_, groups_, rememberedGroup);
    nameEdit->setFocus();
}

QString SideBookSearchDialog::takeGroup()
{
    dm_->clickSound();
    rememberedGroup = groupCombo->currentText();
    // Index 0 is the kAll item and -1 means an empty list; both give an empty code.
    return groupCombo->currentIndex() <= 0 ? QString() : groupCombo->currentData().toString();
}

void SideBookSearchDialog::showEvent(QShowEvent* e)
{
    prepare();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}
