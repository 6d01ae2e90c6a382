#include "toolsinstall.h"

#include "calculatordialog.h"
#include "interestcalculator.h"
#include "mainwindow.h"
#include "taxcalculator.h"

#include <QScreen>

namespace {
void centreOn(QDialog& d, QWidget& owner)
{
    const QRect r = owner.frameGeometry();
    d.move(r.center() - QPoint(d.width() / 2, d.height() / 2));
}
} // namespace

void installTools(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog&, IDesktop& desktop)
{
    MainWindow* owner = &window;
    window.setCommand(QStringLiteral("interest"), [owner, &dm, &messages, &desktop] {
        InterestCalculator d(dm, messages, desktop, owner);
        centreOn(d, *owner);
        d.exec();
    });
    // The calculator command opens this one when the desktop has none.
    window.setCommand(QStringLiteral("ownCalculator"), [owner] {
        CalculatorDialog d(owner);
        d.adjustSize();
        centreOn(d, *owner);
        d.exec();
    });
    window.setCommand(QStringLiteral("tax"), [owner, &dm, &messages, &desktop] {
        TaxCalculator d(dm, messages, desktop, owner);
        centreOn(d, *owner);
        d.exec();
    });
}
