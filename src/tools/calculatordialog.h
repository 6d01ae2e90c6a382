#pragma once
// The program's own small calculator, for a desktop without one: a line for
// the sum (typed or clicked together), the result under it, and the keys.
// Enter or "=" works the sum out; a sum that cannot be worked out says why
// under the line and keeps what was typed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorDialog(QWidget* parent = nullptr);

    QLineEdit* expressionEdit;
    QLabel* resultLabel;

    // Works the typed sum out; the result replaces the sum so that one can go on from it.
    void calculate();
    // A key of the pad: a digit, an operator, "C", "←" or "=".
    void press(const QString& key);
};
