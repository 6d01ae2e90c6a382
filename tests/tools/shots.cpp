// Pictures of the calculator windows (not a test; built on request), each
// at 9 pt and at 16 pt, on a screen of 1024x768:
//   xvfb-run -a <build>/tests/tools-shots /tmp/shots/tools
#include "schemaversion.h"
#include "testdb.h"
#include "interestcalculator.h"
#include "taxcalculator.h"
#include "raterulesdialog.h"
#include "toolsdb.h"
#include "wagetaxpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include "amountedit.h"

static void save(QWidget& w, const QString& dir, const QString& name)
{
    QTest::qWait(50);
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// What a window may take of a 1024x768 screen, frame and panel left aside.
static void fitSmallScreen(QWidget& w)
{
    w.resize(w.size().boundedTo(QSize(1024 - 10, 768 - 60)));
}

static void shoot(const QString& dir, int points)
{
    QFont f = QApplication::font();
    f.setPointSize(points);
    QApplication::setFont(f);
    const QString pt = QStringLiteral("-%1pt").arg(points);
    TestFolder folder;
    auto dm = folder.makeDataModule();
    SchemaVersion::check(*dm);
    FakeDesktop desktop;
    {
        InterestCalculator c(*dm, folder.messages, desktop);
        fitSmallScreen(c);
        c.show();
        c.depositPrincipalEdit->setText(QStringLiteral("10000"));
        c.depositKindCombo->setCurrentIndex(1);
        c.startDateEdit->setText(QStringLiteral("2007-12-21"));
        c.termCombo->setCurrentIndex(c.termCombo->findText(QStringLiteral("三年")));
        c.endDateEdit->setText(QStringLiteral("2010-12-21"));
        c.calculateDeposit();
        save(c, dir, QStringLiteral("interest-deposit") + pt);
        c.tabs->setCurrentIndex(1);
        c.loanPrincipalEdit->setText(QStringLiteral("1000000"));
        c.loanYearsEdit->setText(QStringLiteral("30"));
        c.combinedLoanCheck->setChecked(true);
        c.fundPrincipalEdit->setText(QStringLiteral("600000"));
        c.calculateLoan();
        save(c, dir, QStringLiteral("interest-loan") + pt);
        c.tabs->setCurrentIndex(2);
        save(c, dir, QStringLiteral("interest-rates") + pt);
        c.rateTabs->setCurrentIndex(1);
        c.addRow();
        save(c, dir, QStringLiteral("interest-currency-insert") + pt);
        c.currencyGrid->cancelPending();
        c.rateTabs->setCurrentIndex(3);
        save(c, dir, QStringLiteral("interest-terms") + pt);
    }
    {
        TaxCalculator c(*dm, folder.messages, desktop);
        fitSmallScreen(c);
        c.show();
        save(c, dir, QStringLiteral("tax-empty") + pt);
        QTest::keyClicks(c.wagePage->salaryEdit, QStringLiteral("15000"));
        QTest::keyClicks(c.wagePage->socialEdit, QStringLiteral("3000"));
        c.wagePage->childrenSpin->setValue(1);
        c.wagePage->housingCombo->setCurrentIndex(1);
        QTest::keyClicks(c.wagePage->bonusEdit, QStringLiteral("36000"));
        QTest::keyClicks(c.wagePage->illnessEdit, QStringLiteral("35000"));
        save(c, dir, QStringLiteral("tax-wages") + pt);
        c.tabs->setCurrentIndex(1);
        save(c, dir, QStringLiteral("tax-old-empty") + pt);
        QTest::keyClicks(c.preTaxSalaryEdit, QStringLiteral("5000"));
        QTest::keyClicks(c.annualBonusEdit, QStringLiteral("24000"));
        QTest::keyClicks(c.preTaxRewardEdit, QStringLiteral("30000"));
        save(c, dir, QStringLiteral("tax-old") + pt);
        c.tabs->setCurrentIndex(2);
        save(c, dir, QStringLiteral("tax-rates") + pt);
    }
    {
        RateRulesDialog d(ToolText::noteFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelko-account/"),
                                           QStringLiteral("tax.txt")));
        fitSmallScreen(d);
        d.show();
        save(d, dir, QStringLiteral("provision-tax") + pt);
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots/tools");
    QDir().mkpath(dir);
    for (int points : {9, 16})
        shoot(dir, points);
    return 0;
}
