#include "raterulesdialog.h"

#include <QPlainTextEdit>
#include <QScreen>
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
    // About 66 characters by 36 lines of the dialog's font, within the screen.
    const QFontMetrics fm(rulesText->font());
    QSize want(fm.averageCharWidth() * 66, fm.lineSpacing() * 36);
    if (const QScreen* screen = this->screen())
        want = want.boundedTo(screen->availableGeometry().size() - QSize(fm.height() * 3, fm.height() * 5));
    rulesText->setMinimumSize(want);
    lay->addWidget(rulesText);
    // Esc closes: QDialog's own reject().
}
