#pragma once
// The pieces the tax calculator's pages share: a caption set right beside its
// field, and a figure the calculator works out, which the user reads but does not type.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace CalculatorFields {

QLabel* caption(const QString& text, QWidget* parent, const QString& hint = QString());
QLineEdit* result(const QString& name, QWidget* parent, const QString& text = QStringLiteral("0.00"));

} // namespace CalculatorFields
