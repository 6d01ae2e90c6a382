/*
 * Shared builders for the search dialogs. fillGroups fills a list from catalogueRows, keeping each
 * TypeID as item data behind its TypeName and an empty code behind the leading kAll item, so "no
 * condition" can be told apart from a group. formGrid installs its layout on the dialog itself, so
 * it runs once per dialog.
 */
#include "searchdialogparts.h"

#include "datamodule.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace SearchDialogParts {

QVector<QPair<QString, QString>> catalogueRows(DataModule* dm, Branch branch)
{
    QVector<QPair<QString, QString>> rows;
    const bool shared = branch == Branch::Expense || branch == Branch::Income;
    QueryResult r;
    // When shared, the second placeholder becomes 0, so rows owned by user 0 join the user's own;
    // otherwise both placeholders are the current user. Rows whose UseFlag is '0' are left out,
    // and a failed select returns an empty list.
    if (dm->db().select(QStringLiteral("SELECT TypeID, TypeName FROM AC_Type WHERE (UserID = ? OR UserID = ?) AND TypeFlag = ? "
                                       "AND UseFlag <> '0' ORDER BY TypeID"),
                        {dm->currentUserId(), shared ? 0 : dm->currentUserId(), classCode(branch)}, &r))
        for (int i = 0; i < r.size(); ++i)
            rows.append({r.text(i, QStringLiteral("TypeID")), r.text(i, QStringLiteral("TypeName"))});
    return rows;
}

ListKeys::ListKeys(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

bool ListKeys::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    auto* cb = qobject_cast<QComboBox*>(o);
    // For an editable list the key goes to its line edit, whose parent is the combo box.
    if (!cb && o->parent())
        cb = qobject_cast<QComboBox*>(o->parent()); // the line of an editable list
    auto* k = static_cast<QKeyEvent*>(e);
    if (!cb)
        return false;
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
        e->accept();
        return true;
    }
    if (k->key() == Qt::Key_Space && e->type() == QEvent::KeyPress && cb->count() > 0) {
        // This wraps round: with three items and the third current, (2 + 1) % 3 gives 0, and with
        // none current (-1) it gives the first item.
        cb->setCurrentIndex((cb->currentIndex() + 1) % cb->count());
        if (changed_)
            changed_();
        return true;
    }
    return false;
}

QLineEdit* textBox(int maxLength)
{
    auto* e = new QLineEdit;
    e->setMaxLength(maxLength);
    return e;
}

void fillGroups(QComboBox* cb, DataModule* dm, Branch branch, const QString& remembered)
{
    cb->clear();
    cb->addItem(kAll, QString());
    for (const auto& r : catalogueRows(dm, branch))
        cb->addItem(r.second, r.first);
    // findText gives the first item with that text, or -1 when none has it, which falls back to
    // kAll at index 0.
    const int i = cb->findText(remembered);
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

QGridLayout* formGrid(QDialog* d, const QList<QPair<QString, QWidget*>>& rows, QPushButton* ok, QPushButton* cancel)
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    for (int i = 0; i < rows.size(); ++i) {
        auto* l = new QLabel(rows[i].first);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->setColumnMinimumWidth(1, 260);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(d);
    top->setContentsMargins(16, 14, 16, 12);
    top->addLayout(grid);
    top->addSpacing(6);
    top->addLayout(buttons);
    // With a fixed size the dialog takes its layout's size hint and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);
    return grid;
}

} // namespace SearchDialogParts
