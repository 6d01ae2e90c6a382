#include "checkcombobox.h"

#include "searchdialogparts.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>

using SearchDialogParts::kAll;

namespace {

bool isSeparator(const QString& text) { return text.startsWith(QLatin1String("-----")); }

} // namespace

CheckComboBox::CheckComboBox(QWidget* parent) : QComboBox(parent), model_(new QStandardItemModel(this))
{
    setModel(model_);
    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    setMaxVisibleItems(12);
    updateText();
}

void CheckComboBox::clearItems()
{
    model_->clear();
    updateText();
}

void CheckComboBox::addCheckItem(const QString& text, const QString& code)
{
    auto* item = new QStandardItem(text);
    item->setData(code, Qt::UserRole);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    model_->appendRow(item);
    updateText();
}

int CheckComboBox::itemCount() const { return model_->rowCount(); }

bool CheckComboBox::isTicked(int i) const { return model_->item(i)->checkState() == Qt::Checked; }

void CheckComboBox::setTicked(int i, bool on)
{
    model_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    updateText();
}

QString CheckComboBox::itemCode(int i) const { return model_->item(i)->data(Qt::UserRole).toString(); }

QString CheckComboBox::codes() const
{
    QStringList codes;
    bool all = true;
    bool first = true;
    for (int i = 0; i < itemCount(); ++i) {
        if (!isTicked(i)) {
            if (!isSeparator(model_->item(i)->text()))
                all = false;
            continue;
        }
        if (first && model_->item(i)->text() == kAll)
            return QString();
        first = false;
        if (!isSeparator(model_->item(i)->text()))
            codes << itemCode(i);
    }
    if (codes.isEmpty())
        return QStringLiteral("000");
    if (all)
        return QString();
    return codes.join(QLatin1Char(','));
}

void CheckComboBox::setCodes(const QString& remembered)
{
    const QStringList wanted = remembered.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < itemCount(); ++i) {
        const QString text = model_->item(i)->text();
        const bool on = remembered.isEmpty() ? !isSeparator(text) : wanted.contains(itemCode(i)) && !itemCode(i).isEmpty();
        model_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    updateText();
}

QString CheckComboBox::shownText() const { return lineEdit()->text(); }

void CheckComboBox::updateText()
{
    QStringList names;
    bool all = itemCount() > 0;
    for (int i = 0; i < itemCount(); ++i) {
        const QString text = model_->item(i)->text();
        if (isTicked(i)) {
            if (text != kAll && !isSeparator(text))
                names << text;
        } else if (!isSeparator(text) && text != kAll) {
            all = false;
        }
    }
    if (itemCount() > 0 && isTicked(0) && model_->item(0)->text() == kAll)
        all = true;
    lineEdit()->setText(all ? kAll : names.join(QLatin1Char(',')));
    lineEdit()->setCursorPosition(0);
}

void CheckComboBox::showPopup()
{
    keepOpen_ = true;
    QComboBox::showPopup();
}

void CheckComboBox::hidePopup()
{
    if (keepOpen_ && view()->isVisible() && view()->underMouse())
        return;
    keepOpen_ = false;
    QComboBox::hidePopup();
    updateText();
}

bool CheckComboBox::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit() && e->type() == QEvent::MouseButtonRelease) {
        showPopup();
        return true;
    }
    if (o == view()->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QModelIndex i = view()->indexAt(me->pos());
        if (i.isValid()) {
            const bool on = model_->item(i.row())->checkState() != Qt::Checked;
            if (i.row() == 0 && model_->item(0)->text() == kAll) {
                for (int r = 0; r < itemCount(); ++r)
                    if (!isSeparator(model_->item(r)->text()))
                        model_->item(r)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            } else {
                model_->item(i.row())->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                if (!on && itemCount() > 0 && model_->item(0)->text() == kAll)
                    model_->item(0)->setCheckState(Qt::Unchecked);
            }
            updateText();
        }
        return true;
    }
    return QComboBox::eventFilter(o, e);
}
