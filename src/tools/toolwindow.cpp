#include "toolwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace ToolWindow {

QHBoxLayout* actionButtons(QWidget* page, const QList<QAction*>& actions, bool shortcutTips)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QAction* a : actions) {
        auto* b = new QPushButton(a->text(), page);
        b->setObjectName(QStringLiteral("Button") + a->text());
        b->setAutoDefault(false);
        if (shortcutTips)
            b->setToolTip(a->shortcut().toString(QKeySequence::NativeText));
        QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
        buttons->addWidget(b);
    }
    return buttons;
}

int arrowStep(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return 0;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool arrow = k->key() == Qt::Key_Left || k->key() == Qt::Key_Right;
    if (arrow && k->modifiers() == Qt::NoModifier && !qobject_cast<QAbstractItemView*>(o)
        && !(o->parent() && qobject_cast<QAbstractItemView*>(o->parent()->parent())))
        return k->key() == Qt::Key_Right ? 1 : -1;
    return 0;
}

} // namespace ToolWindow

namespace ToolWindow {

void fitToScreen(QDialog* d, int columns, int lines)
{
    const QFontMetrics fm(d->font());
    QSize want(fm.averageCharWidth() * columns, fm.lineSpacing() * lines);
    if (d->layout())
        want = want.expandedTo(d->layout()->minimumSize());
    QScreen* screen = d->screen() ? d->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Leave room for the frame and the desktop's panels.
        const QSize room = screen->availableGeometry().size() - QSize(fm.height() * 2, fm.height() * 3);
        want = want.boundedTo(room);
    }
    d->resize(want);
}

} // namespace ToolWindow
