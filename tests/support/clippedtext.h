#pragma once
// Finds the texts a window shows cut off: every visible label, button, tool
// button, group box title, tab, combo box, header section and table cell
// whose text is wider (or, wrapped, taller) than the room it is given, and
// every label, button, combo box and table that its panel cuts off. A
// table column that shortens its text with "…" on purpose lists its number
// in the view's "elidedColumns" property and is left out.

#include <QStringList>

class QWidget;

QStringList clippedTexts(QWidget* root);
