#include "testdb.h"
#include "optionsdialog.h"
#include "registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The settings of the first two tabs, in the order 确定 checks and stores them.
const Settings::Entry kOptions[] = {Settings::kBackupInterval, Settings::kSplashSkipped, Settings::kRecentDays,
                                    Settings::kMinimumEntries, Settings::kLatestEntries, Settings::kWeekLabelDay,
                                    Settings::kQuarterLabelMonth};

struct Fixture {
    TestFolder f;
    std::unique_ptr<DataModule> dm = f.makeDataModule();

    Fixture()
    {
        // a click sound to hear
        QDir(f.programFolder()).mkpath(QStringLiteral("Sound"));
        QFile w(f.path(QStringLiteral("Sound/push.wav")));
        w.open(QIODevice::WriteOnly);
    }
    QString setting(const Settings::Entry& e) { return storedSetting(dm->db(), e); }
    bool stored(const Settings::Entry& e)
    {
        dm->query(QStringLiteral("SELECT count(*) FROM AC_Setting WHERE SettingID = ?"), {e.number});
        return dm->lastResult().value(0, 0).toInt() > 0;
    }
    void type(QLineEdit* e, const QString& text)
    {
        e->clear();
        QTest::keyClicks(e, text);
    }
};

} // namespace

TEST(OptionsDialog, OpensWithDefaultsAndCancelStoresNothing)
{
    Fixture x;
    OptionsDialog dlg(x.dm.get(), &x.f.messages);
    dlg.open();
    // 537 x 315, or larger where the font needs it; never resized by the user.
    EXPECT_GE(dlg.width(), 537);
    EXPECT_GE(dlg.height(), 315);
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_FALSE(dlg.backupReminderCheck->isChecked());
    EXPECT_EQ(dlg.backupDaysEdit->text(), QStringLiteral("30"));
    EXPECT_FALSE(dlg.skipSplashCheck->isChecked());
    EXPECT_EQ(dlg.recentDaysEdit->text(), QStringLiteral("30"));
    EXPECT_EQ(dlg.minimumEntriesEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.maximumEntriesEdit->text(), QStringLiteral("30"));
    EXPECT_EQ(dlg.weekLabelCombo->currentText(), QStringLiteral("星期一"));
    EXPECT_EQ(dlg.quarterLabelCombo->currentText(), QStringLiteral("季前"));

    x.type(dlg.recentDaysEdit, QStringLiteral("9"));
    QTest::mouseClick(dlg.cancelButton, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(x.f.sound.played.size(), 1) << "the button plays the click sound";
    for (const Settings::Entry& e : kOptions)
        EXPECT_FALSE(x.stored(e)) << e.number;
}

TEST(OptionsDialog, StoresEveryFieldAndReadsItBack)
{
    Fixture x;
    {
        OptionsDialog dlg(x.dm.get(), &x.f.messages);
        dlg.open();
        dlg.backupReminderCheck->setChecked(false);
        x.type(dlg.backupDaysEdit, QStringLiteral("15"));
        dlg.skipSplashCheck->setChecked(true);
        EXPECT_TRUE(dlg.dailyCopyCheck->isChecked()) << "on unless turned off";
        dlg.dailyCopyCheck->setChecked(false);
        x.type(dlg.recentDaysEdit, QStringLiteral(" 7 "));
        x.type(dlg.minimumEntriesEdit, QStringLiteral("3"));
        x.type(dlg.maximumEntriesEdit, QStringLiteral("40"));
        dlg.weekLabelCombo->setCurrentIndex(6);
        dlg.quarterLabelCombo->setCurrentIndex(2);
        // Enter in a field presses 确定.
        QTest::keyClick(dlg.maximumEntriesEdit, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(x.f.messages.count(), 0);
    }
    QStringList stored;
    for (const Settings::Entry& e : kOptions)
        stored << x.setting(e);
    EXPECT_EQ(stored.join(','), QStringLiteral("-15,1,7,3,40,6,2"));

    OptionsDialog again(x.dm.get(), &x.f.messages);
    EXPECT_FALSE(again.backupReminderCheck->isChecked());
    EXPECT_EQ(again.backupDaysEdit->text(), QStringLiteral("15"));
    EXPECT_TRUE(again.skipSplashCheck->isChecked());
    EXPECT_FALSE(again.dailyCopyCheck->isChecked());
    EXPECT_FALSE(Registry::dailySafetyCopy());
    Registry::setDailySafetyCopy(true);
    EXPECT_EQ(again.recentDaysEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(again.weekLabelCombo->currentText(), QStringLiteral("星期日"));
    EXPECT_EQ(again.quarterLabelCombo->currentText(), QStringLiteral("季末"));

    x.dm->settings().setBackupInterval(20);
    OptionsDialog ticked(x.dm.get(), &x.f.messages);
    EXPECT_TRUE(ticked.backupReminderCheck->isChecked());
    EXPECT_EQ(ticked.backupDaysEdit->text(), QStringLiteral("20"));
}

// Each field is checked in turn; what came before is already stored, what
// comes after is not, and the dialog stays open on the field's tab.
TEST(OptionsDialog, ValidatesInOrderAndStoresAsItGoes)
{
    const struct {
        const char* field;
        const char* text;
        const char* message;
        const char* tab;
        int stored; // how many of kOptions, in their order
    } cases[] = {
        {"backupDaysEdit", "abc", "间隔天数错误，请重新输入！", "generalTab", 0},
        {"backupDaysEdit", "0", "间隔天数必须大于零，请重新输入！", "generalTab", 0},
        {"recentDaysEdit", "1.5", "天数错误，请重新输入！", "ledgerTab", 2},
        {"recentDaysEdit", "-2", "天数必须大于零，请重新输入！", "ledgerTab", 2},
        // The default view reads this far back at every start: bounded.
        {"recentDaysEdit", "999999", "天数不能超过3660天，请重新输入！", "ledgerTab", 2},
        {"minimumEntriesEdit", "abc", "最少记录数错误，请重新输入！", "ledgerTab", 3},
        {"minimumEntriesEdit", "0", "最少记录数必须大于零，请重新输入！", "ledgerTab", 3},
        {"maximumEntriesEdit", "", "最多记录数错误，请重新输入！", "ledgerTab", 4},
        {"maximumEntriesEdit", "0", "最多记录数必须大于零，请重新输入！", "ledgerTab", 4},
    };
    for (const auto& c : cases) {
        Fixture x;
        OptionsDialog dlg(x.dm.get(), &x.f.messages);
        dlg.open();
        // Start from the other tab, so that switching is seen.
        dlg.tabs->setCurrentWidget(QLatin1String(c.tab) == QLatin1String("generalTab") ? dlg.ledgerTab
                                                                                       : dlg.generalTab);
        auto* edit = dlg.findChild<QLineEdit*>(QString::fromUtf8(c.field));
        ASSERT_TRUE(edit);
        edit->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(dlg.okButton, Qt::LeftButton);

        ASSERT_EQ(x.f.messages.count(), 1) << c.field << " " << c.text;
        EXPECT_EQ(x.f.messages.last().title, QStringLiteral("提示"));
        EXPECT_EQ(x.f.messages.last().icon, MsgIcon::Information);
        EXPECT_EQ(x.f.messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dlg.tabs->currentWidget()->objectName(), QString::fromUtf8(c.tab));
        EXPECT_EQ(dlg.focusWidget(), edit);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        for (int i = 0; i < int(std::size(kOptions)); ++i)
            EXPECT_EQ(x.stored(kOptions[i]), i < c.stored)
                << c.field << " " << c.text << " setting " << kOptions[i].number;
        if (c.stored > 0)
            EXPECT_EQ(x.setting(Settings::kBackupInterval), QStringLiteral("-30"))
                << "unticked reminder stores the days negated";

        // Cancelling now keeps what was stored.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        if (c.stored > 2)
            EXPECT_EQ(x.setting(Settings::kRecentDays), QStringLiteral("30"));
    }
}

TEST(OptionsDialog, TheDueWindowCanBeSwitchedOffAndLooksUpToThirtyDaysAhead)
{
    Fixture x;
    {
        OptionsDialog dlg(x.dm.get(), &x.f.messages);
        EXPECT_TRUE(dlg.dueWindowCheck->isChecked()); // on until switched off
        EXPECT_EQ(dlg.daysAheadSpin->value(), 0);
        dlg.dueWindowCheck->setChecked(false);
        dlg.daysAheadSpin->setValue(45); // the box keeps to 0..30
        QTest::mouseClick(dlg.okButton, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(x.setting(Settings::kDueWindowOff), QStringLiteral("1"));
    EXPECT_EQ(x.setting(Settings::kDueDaysAhead), QStringLiteral("30"));
    storeSetting(x.dm->db(), Settings::kDueDaysAhead, QStringLiteral("99")); // a damaged value reads within range
    OptionsDialog again(x.dm.get(), &x.f.messages);
    EXPECT_FALSE(again.dueWindowCheck->isChecked());
    EXPECT_EQ(again.daysAheadSpin->value(), 30);
}
