#pragma once
// Pieces the three search dialogs share: the "所有" item, the catalogue
// rows their lists offer, the keys of their drop-down lists, and the form
// of the address-book and favourites searches.

#include "branch.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class DataModule;
class QComboBox;
class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace SearchDialogParts {

// The first item of every list: no condition.
inline const QString kAll = QStringLiteral("所有");

// The members of a branch as (TypeID, TypeName): the user's, and the shared
// rows for categories.
QVector<QPair<QString, QString>> catalogueRows(DataModule* dm, Branch branch);

// Left/Right swallowed; Space selects the next item, wrapping, and calls
// `changed` (may be empty).
class ListKeys : public QObject {
public:
    ListKeys(QObject* parent, std::function<void()> changed);
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<void()> changed_;
};

// A line edit taking at most maxLength characters.
QLineEdit* textBox(int maxLength);

// "所有" and the groups of a branch; the remembered group is selected
// again, or "所有" when it is gone.
void fillGroups(QComboBox* cb, DataModule* dm, Branch branch, const QString& remembered);

// Lays out the dialog: a caption and a field per row, the two buttons at
// the bottom right.
QGridLayout* formGrid(QDialog* d, const QList<QPair<QString, QWidget*>>& rows, QPushButton* ok, QPushButton* cancel);

} // namespace SearchDialogParts
