#include "griddelegate.h"

#include "fieldrules.h"
#include "gridmodel.h"
#include "lookupeditor.h"
#include "schema.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

static const GridColumn* columnFor(const QModelIndex& i)
{
    auto* m = qobject_cast<const GridModel*>(i.model());
    return m && i.column() < m->columns().size() ? &m->columns().at(i.column()) : nullptr;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    QWidget* w = makeEditor(parent, o, i);
    const GridColumn* c = columnFor(i);
    // A date cell keeps the input method: 今天 and 3月5日 are dates too.
    if (w && c && !c->inputMethod && !c->date)
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
    return w;
}

QWidget* GridDelegate::makeEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    const GridColumn* c = columnFor(i);
    if (c && c->isLookup()) {
        auto* le = new LookupEditor(parent);
        const RecordSet* src = c->lookup.data();
        for (int r = 0; r < src->recordCount(); ++r)
            le->addChoice(src->value(r, c->lookupName).toString(), src->value(r, c->lookupKey).toString());
        if (c->recent)
            le->setRecent(c->recent());
        // A row taken from the list finishes the cell and moves on, as Enter does.
        connect(le, &LookupEditor::picked, this, [this, le] {
            QMetaObject::invokeMethod(
                const_cast<GridDelegate*>(this),
                [this, le] {
                    auto* self = const_cast<GridDelegate*>(this);
                    emit self->commitData(le);
                    emit self->closeEditor(le, QAbstractItemDelegate::EditNextItem);
                },
                Qt::QueuedConnection);
        });
        return le;
    }
    if (c && !c->pickList.isEmpty()) {
        auto* cb = new QComboBox(parent);
        cb->setEditable(true);
        cb->addItems(c->pickList);
        return cb;
    }
    QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->setFrame(false);
        le->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Typing stops where the column ends; a longer value stored before
        // is shown whole, never cut by the editor.
        auto* m = qobject_cast<const GridModel*>(i.model());
        const int most = c && m && m->recordSet() ? Schema::declaredLength(m->recordSet()->table(), c->field) : 0;
        if (most > 0)
            le->setMaxLength(std::max<int>(most, i.data(Qt::EditRole).toString().size()));
    }
    return w;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& i) const
{
    const QString v = i.data(Qt::EditRole).toString();
    if (auto* le = qobject_cast<LookupEditor*>(editor)) {
        le->setKey(v);
        return;
    }
    if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        const GridColumn* c = columnFor(i);
        if (c && c->isLookup())
            cb->setCurrentIndex(cb->findData(v));
        else
            cb->setCurrentText(v);
        return;
    }
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        le->setText(v);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const
{
    if (auto* le = qobject_cast<LookupEditor*>(editor)) {
        // Text that names nothing leaves the value as it was.
        const QString key = le->key();
        if (!key.isEmpty() && key != i.data(Qt::EditRole).toString())
            m->setData(i, key, Qt::EditRole);
        return;
    }
    if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        const GridColumn* c = columnFor(i);
        if (c && c->isLookup()) {
            if (cb->currentIndex() >= 0)
                m->setData(i, cb->currentData(), Qt::EditRole);
        } else {
            m->setData(i, cb->currentText(), Qt::EditRole);
        }
        return;
    }
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        m->setData(i, le->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, m, i);
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    const GridColumn* c = columnFor(i);
    QStyleOptionViewItem opt = o;
    initStyleOption(&opt, i);
    if (c && c->elide)
        opt.textElideMode = Qt::ElideRight;
    else
        opt.textElideMode = Qt::ElideNone;
    if (c && c->checkBox) {
        // A centred check box.
        const QWidget* w = opt.widget;
        QStyle* s = w ? w->style() : QApplication::style();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        s->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        QStyleOptionViewItem box = opt;
        const int bw = s->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w);
        const int bh = s->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w);
        box.rect = QRect(opt.rect.center().x() - bw / 2 + 1, opt.rect.center().y() - bh / 2 + 1, bw, bh);
        box.state = box.state & ~QStyle::State_HasFocus;
        box.state |= i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        s->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
        return;
    }
    const QWidget* w = opt.widget;
    QStyle* s = w ? w->style() : QApplication::style();
    s->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
}

bool GridDelegate::eventFilter(QObject* o, QEvent* e)
{
    // Enter in a cell editor stores the text and moves to the next cell.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        auto* w = qobject_cast<QWidget*>(o);
        if (w && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        // Up and Down in a lookup cell move to the row above or below, as in
        // any other cell; the list itself is walked while it is shown.
        auto* lookup = qobject_cast<LookupEditor*>(o);
        const auto mods = static_cast<QKeyEvent*>(e)->modifiers();
        if (lookup && !lookup->listVisible() && (k == Qt::Key_Up || k == Qt::Key_Down) && mods == Qt::NoModifier) {
            QWidget* view = lookup->parentWidget() ? lookup->parentWidget()->parentWidget() : nullptr;
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::NoHint);
            if (view) {
                QKeyEvent again(QEvent::KeyPress, k, Qt::NoModifier);
                QApplication::sendEvent(view, &again);
            }
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

bool GridDelegate::editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o, const QModelIndex& i)
{
    const GridColumn* c = columnFor(i);
    if (c && c->checkBox) {
        if (e->type() == QEvent::MouseButtonRelease && (i.flags() & Qt::ItemIsUserCheckable)) {
            const bool on = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            m->setData(i, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;
        return false;
    }
    return QStyledItemDelegate::editorEvent(e, m, o, i);
}
