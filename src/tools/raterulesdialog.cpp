#include "raterulesdialog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

RateRulesDialog::RateRulesDialog(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RateRulesDialog"));
    setWindowTitle(QStringLiteral("利息计算方法"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    rulesText = new QPlainTextEdit(this);
    rulesText->setObjectName(QStringLiteral("rulesText"));
    rulesText->setReadOnly(true);
    rulesText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rulesText->setPlainText(text);
    rulesText->setMinimumSize(465, 585);
    lay->addWidget(rulesText);
    // Esc closes: QDialog's own reject().
}
