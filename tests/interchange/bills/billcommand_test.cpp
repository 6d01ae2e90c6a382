// The command "导入支付宝/微信帐单..." in the main window: where it is offered,
// the zip's password, refused files, and the preview window: 取消 writes
// nothing, 导入 posts the ticked rows with the accounts chosen for new methods.
#include "../../mainwindow/mainfixture.h"

#include "billfixtures.h"
#include "billimportcommand.h"
#include "billpreviewdialog.h"
#include "schemaversion.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>
#include <QTest>

using namespace BillFixtures;

namespace {

class BillCommandTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        SchemaVersion::check(*dm);
        seedCatalogue();
        open();
        command = installBillImport(*win, *dm, folder.messages, files, desktop);
        select(QStringLiteral("101"));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) { return folder.writeFile(name, bytes); }
    int entries() { return scalar(QStringLiteral("SELECT count(*) FROM AC_List")).toInt(); }
    // Chooses the account for every payment method of the preview.
    void mapEveryMethod(BillPreviewDialog* d, const QString& account)
    {
        for (int r = 0; r < d->methodsTable->rowCount(); ++r) {
            auto* box = qobject_cast<QComboBox*>(d->methodsTable->cellWidget(r, 1));
            ASSERT_TRUE(box);
            box->setCurrentIndex(box->findData(account));
        }
    }
    BillImportCommand* command = nullptr;
};

TEST_F(BillCommandTest, OfferedInTheRecordAndPopUpMenusWhereTheLedgerImportIs)
{
    QAction* importBill = win->action(QStringLiteral("importBill"));
    EXPECT_EQ(importBill->text(), QStringLiteral("导入支付宝/微信帐单..."));
    EXPECT_TRUE(win->menu(QStringLiteral("recordMenu"))->actions().contains(importBill));
    EXPECT_TRUE(win->menu(QStringLiteral("gridMenu"))->actions().contains(importBill));
    EXPECT_TRUE(importBill->isEnabled());
    select(QStringLiteral("501"));
    EXPECT_FALSE(importBill->isEnabled());
    select(QStringLiteral("201"));
    EXPECT_TRUE(importBill->isEnabled());
}

TEST_F(BillCommandTest, CancelInThePreviewWritesNothing)
{
    files.nextPath = writeFile(QStringLiteral("alipay.csv"), alipayBill());
    int shown = 0;
    command->showPreview = [&](BillPreviewDialog* d) {
        ++shown;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("导入支付宝/微信帐单"));
        EXPECT_EQ(d->entriesTable->rowCount(), 7);
        EXPECT_EQ(d->skippedTable->rowCount(), 4);
        EXPECT_EQ(d->methodsTable->rowCount(), 4); // asked: no method is mapped yet
        QTest::mouseClick(d->cancelButton, Qt::LeftButton);
        return d->result();
    };
    win->action(QStringLiteral("importBill"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_BillAccount")), QStringLiteral("0"));
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(BillCommandTest, ImportPostsTheTickedRowsAndRemembersTheMethods)
{
    files.nextPath = writeFile(QStringLiteral("wechat.csv"), weChatBill());
    command->showPreview = [&](BillPreviewDialog* d) {
        // Without accounts the rows cannot go in: the user is told which row.
        QTest::mouseClick(d->importButton, Qt::LeftButton);
        EXPECT_EQ(folder.messages.count(), 1);
        EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
        EXPECT_TRUE(folder.messages.last().text.contains(QStringLiteral("请选择交易帐户")));
        EXPECT_TRUE(d->isVisible() || d->result() == 0);
        folder.messages.clear();
        mapEveryMethod(d, QStringLiteral("101"));
        // The card of the withdrawal stays on cash too: that row waits, unticked.
        auto* card = qobject_cast<QComboBox*>(d->methodsTable->cellWidget(1, 1));
        card->setCurrentIndex(card->findData(QStringLiteral("102")));
        folder.messages.answerNext(MsgAnswer::OpenLog); // for the summary
        QTest::mouseClick(d->importButton, Qt::LeftButton);
        return d->result();
    };
    win->action(QStringLiteral("importBill"))->trigger();
    ASSERT_GE(folder.messages.count(), 1);
    // What was booked and skipped, and why, on screen; 查看日志 opens the log.
    const ShownMessage& said = folder.messages.last();
    EXPECT_EQ(said.title, QStringLiteral("导入结果"));
    EXPECT_EQ(said.buttons, MsgButtons::OkOpenLog);
    EXPECT_TRUE(said.text.startsWith(QStringLiteral("导入完成：记帐 %1 行；跳过").arg(entries() - 1))) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QStringLiteral("全额退款"))) << said.text.toStdString();
    EXPECT_FALSE(said.text.contains(QStringLiteral("未能导入"))) << said.text.toStdString();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.first().endsWith(QStringLiteral("Data/Import.log")));
    EXPECT_GT(entries(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TypeID FROM AC_BillAccount WHERE Method = '零钱'")), QStringLiteral("101"));
    EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("Data/Import.log"))));
}

TEST_F(BillCommandTest, RefusedFilesSayWhatWasExpectedAndWriteNothing)
{
    const struct { const char* name; QByteArray bytes; const char* says; } cases[] = {
        {"empty.csv", QByteArray(), "空的"},
        {"ledger.csv", gbk(QStringLiteral("日期,收支类型,收支说明\n2025-1-1,伙食,午饭\n")), "无法识别"},
        {"bill.xlsx", QByteArray("PK\x03\x04 broken", 12), "xlsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.messages.clear();
        files.nextPath = writeFile(QString::fromUtf8(c.name), c.bytes);
        command->showPreview = [](BillPreviewDialog*) {
            ADD_FAILURE() << "no preview for a refused file";
            return 0;
        };
        win->action(QStringLiteral("importBill"))->trigger();
        ASSERT_EQ(folder.messages.count(), 1);
        EXPECT_EQ(folder.messages.last().title, QStringLiteral("错误"));
        EXPECT_EQ(folder.messages.last().icon, MsgIcon::Critical);
        EXPECT_TRUE(folder.messages.last().text.contains(QString::fromUtf8(c.says)))
            << folder.messages.last().text.toStdString();
        EXPECT_EQ(entries(), 0);
    }
}

TEST_F(BillCommandTest, AZipAsksItsPasswordAndSaysWhenItIsWrong)
{
    if (QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty())
        GTEST_SKIP() << "7z (p7zip-full) is not installed";
    const QString csv = writeFile(QStringLiteral("微信支付帐单(20250301-20250331).csv"), weChatBill());
    const QString zip = folder.path(QStringLiteral("bill.zip"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"),
                                                      QStringLiteral("-p246810"), QStringLiteral("-bso0"), zip, csv}),
              0);
    files.nextPath = zip;
    QStringList answers{QStringLiteral("111111"), QStringLiteral("246810")};
    int asked = 0;
    command->askPassword = [&](QString* password, const QString&) {
        ++asked;
        if (answers.isEmpty())
            return false;
        *password = answers.takeFirst();
        return true;
    };
    int previews = 0;
    command->showPreview = [&](BillPreviewDialog* d) {
        ++previews;
        EXPECT_EQ(d->entriesTable->rowCount(), 6);
        return 0;
    };
    win->action(QStringLiteral("importBill"))->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("错误"));
    EXPECT_TRUE(folder.messages.last().text.contains(QStringLiteral("密码不正确")));
    EXPECT_EQ(entries(), 0);
}

TEST_F(BillCommandTest, ARuleAddedWhileThePreviewIsOpenAppliesAtOnce)
{
    addType(QStringLiteral("305"), QStringLiteral("期初余额"));
    files.nextPath = writeFile(QStringLiteral("alipay.csv"), alipayBill());
    QString categoryShown;
    bool checkedRules = false;
    command->showPreview = [&](BillPreviewDialog* d) {
        d->show();
        const int noodles = 0; // 兰州拉面馆: no rule fits it, the first expense category
        EXPECT_EQ(d->entriesTable->item(noodles, BillPreviewDialog::CategoryColumn)->text(), QStringLiteral("支出1"));
        QTimer::singleShot(0, [&] {
            auto* rules = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(rules);
            EXPECT_EQ(rules->objectName(), QStringLiteral("rulesDialog"));
            auto* table = rules->findChild<QTableWidget*>(QStringLiteral("rulesTable"));
            auto* add = rules->findChild<QPushButton*>(QStringLiteral("addRuleButton"));
            ASSERT_TRUE(table && add);
            for (int i = 0; i < 30; ++i) // more rows than the table shows
                QTest::mouseClick(add, Qt::LeftButton);
            const int row = table->rowCount() - 1;
            // The newest row is in view, ready for its keyword.
            EXPECT_TRUE(table->viewport()->rect().intersects(table->visualItemRect(table->item(row, 1))));
            EXPECT_EQ(table->currentRow(), row);
            // Expense and income categories apart, without 期初余额.
            auto* categories = qobject_cast<QComboBox*>(table->cellWidget(row, 2));
            ASSERT_TRUE(categories);
            QStringList names;
            for (int i = 0; i < categories->count(); ++i)
                names << categories->itemText(i);
            EXPECT_EQ(names.first(), QStringLiteral("—— 支出 ——"));
            const int incomeHeading = names.indexOf(QStringLiteral("—— 收入 ——"));
            ASSERT_GT(incomeHeading, 0);
            EXPECT_TRUE(names.mid(1, incomeHeading - 1).contains(QStringLiteral("支出1")));
            EXPECT_EQ(names.mid(incomeHeading + 1), QStringList{QStringLiteral("工资")});
            EXPECT_FALSE(names.contains(QStringLiteral("期初余额")));
            auto* model = qobject_cast<QStandardItemModel*>(categories->model());
            EXPECT_FALSE(model->item(incomeHeading)->isEnabled());
            table->item(row, 1)->setText(QStringLiteral("兰州"));
            categories->setCurrentIndex(categories->findData(QStringLiteral("203")));
            auto* on = qobject_cast<QComboBox*>(table->cellWidget(row, 0));
            on->setCurrentIndex(on->findData(QStringLiteral("2")));
            rules->accept();
            checkedRules = true;
        });
        QTest::mouseClick(d->rulesButton, Qt::LeftButton);
        categoryShown = d->entriesTable->item(noodles, BillPreviewDialog::CategoryColumn)->text();
        QTest::mouseClick(d->cancelButton, Qt::LeftButton);
        return d->result();
    };
    win->action(QStringLiteral("importBill"))->trigger();
    EXPECT_TRUE(checkedRules);
    EXPECT_EQ(categoryShown, QStringLiteral("支出3"));
}

} // namespace
