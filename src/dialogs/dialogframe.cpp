#include "dialogframe.h"

#include <QDialog>
#include <QLayout>
#include <QPushButton>
#include <QStyle>

namespace DialogFrame {

void plain(QDialog* dialog)
{
    Qt::WindowFlags f = dialog->windowFlags();
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    f &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint);
    dialog->setWindowFlags(f);
}

void standardButtonIcons(QDialog* dialog)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        const QString t = b->text().remove(QLatin1Char('&'));
        if (t == QLatin1String("确定"))
            b->setIcon(dialog->style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, b));
        else if (t == QLatin1String("取消"))
            b->setIcon(dialog->style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, b));
    }
}

void fixAtLeast(QDialog* dialog, const QSize& designed)
{
    if (QLayout* l = dialog->layout())
        l->activate();
    QSize s = dialog->sizeHint().expandedTo(designed);
    if (QLayout* l = dialog->layout(); l && l->hasHeightForWidth())
        s.setHeight(std::max(s.height(), l->totalHeightForWidth(s.width())));
    dialog->setFixedSize(s);
}

} // namespace DialogFrame
