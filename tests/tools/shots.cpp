// Pictures of the calculator windows (not a test; built on request):
//   xvfb-run -a <build>/tests/tools-shots /tmp/shots/tools
#include "schemaversion.h"
#include "testdb.h"
#include "interestcalculator.h"
#include "taxcalculator.h"
#include "raterulesdialog.h"
#include "toolsdb.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include "amountedit.h"
#include <QTabWidget>
#include <QTest>

static void save(QWidget& w, const QString& dir, const QString& name)
{
    QTest::qWait(50);
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots/tools");
    QDir().mkpath(dir);
    TestFolder folder;
    auto dm = folder.makeDataModule();
    SchemaVersion::check(*dm);
    FakeDesktop desktop;
    {
        InterestCalculator f(*dm, folder.messages, desktop);
        f.show();
        f.depositPrincipalEdit->setText(QStringLiteral("10000"));
        f.depositKindCombo->setCurrentIndex(1);
        f.startDateEdit->setText(QStringLiteral("2023-03-01"));
        f.endDateEdit->setText(QStringLiteral("2026-05-01"));
        f.calculateDeposit();
        save(f, dir, QStringLiteral("interest-deposit"));
        f.tabs->setCurrentIndex(1);
        f.loanPrincipalEdit->setText(QStringLiteral("100000"));
        f.loanYearsEdit->setText(QStringLiteral("1"));
        f.loanRateEdit->setText(QStringLiteral("6.000"));
        f.calculateLoan();
        save(f, dir, QStringLiteral("interest-loan"));
        f.tabs->setCurrentIndex(2);
        save(f, dir, QStringLiteral("interest-rates"));
        f.rateTabs->setCurrentIndex(1);
        f.addRow();
        save(f, dir, QStringLiteral("interest-currency-insert"));
        f.currencyGrid->cancelPending();
        f.rateTabs->setCurrentIndex(2);
        save(f, dir, QStringLiteral("interest-kinds"));
        f.rateTabs->setCurrentIndex(3);
        save(f, dir, QStringLiteral("interest-terms"));
    }
    {
        TaxCalculator f(*dm, folder.messages, desktop);
        f.show();
        save(f, dir, QStringLiteral("tax-empty"));
        QTest::keyClicks(f.preTaxSalaryEdit, QStringLiteral("5000"));
        QTest::keyClicks(f.annualBonusEdit, QStringLiteral("24000"));
        QTest::keyClicks(f.preTaxRewardEdit, QStringLiteral("30000"));
        save(f, dir, QStringLiteral("tax-calc"));
        f.tabs->setCurrentIndex(1);
        save(f, dir, QStringLiteral("tax-rates"));
    }
    {
        RateRulesDialog d(ToolText::noteFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelko-account/"),
                                           QStringLiteral("loan.txt")));
        d.show();
        save(d, dir, QStringLiteral("provision-loan"));
    }
    return 0;
}
