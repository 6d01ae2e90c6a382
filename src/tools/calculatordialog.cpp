#include "calculatordialog.h"

#include "calcexpression.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CalculatorDialog::CalculatorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalculatorDialog"));
    setWindowTitle(QStringLiteral("计算器"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMaximizeButtonHint);
    auto* l = new QVBoxLayout(this);
    expressionEdit = new QLineEdit(this);
    expressionEdit->setObjectName(QStringLiteral("calculatorExpression"));
    expressionEdit->setAlignment(Qt::AlignRight);
    expressionEdit->setPlaceholderText(QStringLiteral("例如 12.5+3×4"));
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    expressionEdit->setFont(big);
    resultLabel = new QLabel(this);
    resultLabel->setObjectName(QStringLiteral("calculatorResult"));
    resultLabel->setAlignment(Qt::AlignRight);
    resultLabel->setWordWrap(true);
    resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(expressionEdit);
    l->addWidget(resultLabel);
    auto* pad = new QGridLayout;
    const QStringList keys{QStringLiteral("C"), QStringLiteral("←"), QStringLiteral("%"), QStringLiteral("÷"),
                           QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("×"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("-"),
                           QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("+"),
                           QStringLiteral("("), QStringLiteral("0"), QStringLiteral("."), QStringLiteral(")")};
    const QFontMetrics fm(font());
    const int side = fm.height() * 2 + fm.horizontalAdvance(QStringLiteral("0"));
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton(keys[i], this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(side, fm.height() * 2);
        connect(b, &QPushButton::clicked, this, [this, k = keys[i]] { press(k); });
        pad->addWidget(b, i / 4, i % 4);
    }
    auto* equals = new QPushButton(QStringLiteral("="), this);
    equals->setObjectName(QStringLiteral("calculatorEquals"));
    equals->setFocusPolicy(Qt::NoFocus);
    equals->setAutoDefault(false);
    equals->setMinimumHeight(fm.height() * 2);
    connect(equals, &QPushButton::clicked, this, &CalculatorDialog::calculate);
    pad->addWidget(equals, 5, 0, 1, 4);
    l->addLayout(pad);
    connect(expressionEdit, &QLineEdit::returnPressed, this, &CalculatorDialog::calculate);
    expressionEdit->setFocus();
}

void CalculatorDialog::press(const QString& key)
{
    if (key == QStringLiteral("C")) {
        expressionEdit->clear();
        resultLabel->clear();
    } else if (key == QStringLiteral("←")) {
        expressionEdit->backspace();
    } else if (key == QStringLiteral("=")) {
        calculate();
    } else {
        expressionEdit->insert(key);
    }
    expressionEdit->setFocus();
}

void CalculatorDialog::calculate()
{
    const QString sum = expressionEdit->text();
    const CalcExpression::Result r = CalcExpression::evaluate(sum);
    if (!r.ok) {
        resultLabel->setStyleSheet(QStringLiteral("color: red;"));
        resultLabel->setText(r.message);
        return;
    }
    resultLabel->setStyleSheet(QString());
    const QString value = CalcExpression::display(r.value);
    resultLabel->setText(sum + QStringLiteral(" ="));
    expressionEdit->setText(value);
    expressionEdit->selectAll();
}
