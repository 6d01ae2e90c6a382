#include "calculatorfields.h"

#include <QLabel>
#include <QLineEdit>

namespace CalculatorFields {

QLabel* caption(const QString& text, QWidget* parent, const QString& hint)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!hint.isEmpty())
        l->setToolTip(hint);
    return l;
}

QLineEdit* result(const QString& name, QWidget* parent, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    return e;
}

} // namespace CalculatorFields
