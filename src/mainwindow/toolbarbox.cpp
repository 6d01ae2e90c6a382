#include "toolbarbox.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kIcon = 32;
// The designed button size, kept wherever the caption needs no more.
constexpr int kButtonWidth = 55, kButtonHeight = 51;
}

ToolbarBox::ToolbarBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarBox"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    more_ = new QToolButton(this);
    more_->setObjectName(QStringLiteral("ButtonMore"));
    more_->setText(QStringLiteral("更多 »"));
    more_->setToolTip(QStringLiteral("窗口放不下的工具栏按钮"));
    more_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    more_->setAutoRaise(true);
    menu_ = new QMenu(more_);
    menu_->setObjectName(QStringLiteral("moreMenu"));
    more_->hide();
    connect(menu_, &QMenu::aboutToShow, this, &ToolbarBox::fillMenu);
    // The menu opens under the button (no menu arrow beside the caption).
    connect(more_, &QToolButton::clicked, this, [this] {
        menu_->popup(more_->mapToGlobal(QPoint(0, more_->height())));
    });
}

void ToolbarBox::addItem(QWidget* item)
{
    item->setParent(this);
    items_ << item;
}

void ToolbarBox::endRow()
{
    if (secondRow_ < 0)
        secondRow_ = int(items_.size());
}

void ToolbarBox::fitToFont()
{
    for (QWidget* w : std::as_const(items_)) {
        auto* b = qobject_cast<QToolButton*>(w);
        if (!b)
            continue;
        b->setIconSize(QSize(kIcon, kIcon));
        b->setMinimumSize(0, 0);
        b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QSize hint = b->sizeHint();
        b->setFixedSize(std::max(kButtonWidth, hint.width()), std::max(kButtonHeight, hint.height()));
    }
    const bool one = fontMetrics().height() * 4 > kIcon * 3;
    if (one != oneRow_ || !arranged_) {
        oneRow_ = one;
        arrange();
    }
    // "更多" stands as tall as the buttons beside it.
    more_->setMinimumSize(0, 0);
    more_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    int tall = kButtonHeight;
    for (QWidget* w : std::as_const(items_))
        if (qobject_cast<QToolButton*>(w))
            tall = std::max(tall, w->height());
    more_->setFixedSize(more_->sizeHint().width() + fontMetrics().averageCharWidth(), tall);
    fitWidth();
    updateGeometry();
}

void ToolbarBox::arrange()
{
    arranged_ = true;
    delete layout();
    for (QWidget* w : std::as_const(items_))
        w->show();
    if (oneRow_) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(2, 1, 2, 1);
        row->setSpacing(0);
        for (QWidget* w : std::as_const(items_))
            row->addWidget(w);
        row->addStretch(1);
        row->addWidget(more_);
        return;
    }
    more_->hide();
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 1, 2, 1);
    rows->setSpacing(0);
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < items_.size(); ++i) {
        if (!row || i == secondRow_) {
            row = new QHBoxLayout;
            row->setSpacing(0);
            rows->addLayout(row);
        }
        row->addWidget(items_[i]);
    }
    for (int i = 0; i < rows->count(); ++i)
        static_cast<QHBoxLayout*>(rows->itemAt(i)->layout())->addStretch(1);
}

// One row: the buttons from the first on stand while they fit the width;
// the rest (and a separator left at the end) wait behind "更多".
void ToolbarBox::fitWidth()
{
    if (!oneRow_)
        return;
    const QMargins m = layout()->contentsMargins();
    const int room = width() - m.left() - m.right();
    auto itemWidth = [](QWidget* w) { return w->minimumWidth() > 0 ? w->minimumWidth() : w->sizeHint().width(); };
    int all = 0;
    for (QWidget* w : std::as_const(items_))
        all += itemWidth(w);
    const bool fits = all <= room;
    const int space = fits ? room : room - more_->width();
    int used = 0;
    bool full = false;
    for (QWidget* w : std::as_const(items_)) {
        full = full || used + itemWidth(w) > space;
        w->setVisible(!full);
        if (!full)
            used += itemWidth(w);
    }
    for (int i = int(items_.size()) - 1; i >= 0; --i) {
        if (items_[i]->isHidden())
            continue;
        if (!qobject_cast<QToolButton*>(items_[i]))
            items_[i]->hide(); // a separator with nothing after it
        break;
    }
    more_->setVisible(!fits);
}

QList<QToolButton*> ToolbarBox::hiddenButtons() const
{
    QList<QToolButton*> out;
    if (oneRow_)
        for (QWidget* w : items_)
            if (auto* b = qobject_cast<QToolButton*>(w); b && b->isHidden())
                out << b;
    return out;
}

void ToolbarBox::fillMenu()
{
    menu_->clear();
    bool gap = false;
    for (QWidget* w : std::as_const(items_)) {
        if (!w->isHidden())
            continue;
        auto* b = qobject_cast<QToolButton*>(w);
        if (!b) {
            gap = !menu_->isEmpty();
            continue;
        }
        if (gap)
            menu_->addSeparator();
        gap = false;
        QAction* a = menu_->addAction(b->icon(), b->text());
        a->setToolTip(b->toolTip());
        a->setEnabled(b->isEnabled());
        connect(a, &QAction::triggered, b, &QToolButton::click);
    }
}

QSize ToolbarBox::sizeHint() const
{
    if (!oneRow_ || !layout())
        return QWidget::sizeHint();
    // One row takes whatever width the toolbar has and fits its buttons to it.
    return {more_->width() + 4, layout()->sizeHint().height()};
}

QSize ToolbarBox::minimumSizeHint() const
{
    if (!oneRow_ || !layout())
        return QWidget::minimumSizeHint();
    return sizeHint();
}

void ToolbarBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (e->size().width() != e->oldSize().width())
        fitWidth();
}
