// The command "导入银行流水..." in the main window: where it is offered, a
// file that is no statement, and the mapping window: asked for a layout not
// yet remembered, refusing what cannot be imported, and not asked again for
// the next file of the same layout.
#include "../../mainwindow/mainfixture.h"

#include "billpreviewdialog.h"
#include "schemaversion.h"
#include "statementfixtures.h"
#include "statementimportcommand.h"
#include "statementmappingdialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class StatementCommandTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        SchemaVersion::check(*dm);
        seedCatalogue();
        open();
        command = installStatementImport(*win, *dm, folder.messages, files);
        select(QStringLiteral("101"));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) { return folder.writeFile(name, bytes); }
    // A layout no bank known here writes.
    QByteArray unknownLayout(const QString& month, const QString& amount)
    {
        return QStringLiteral("账户流水\n时间,内容,变动,结存\n2024-%1-03,网购,%2,100.00\n").arg(month, amount).toUtf8();
    }
    int entries() { return scalar(QStringLiteral("SELECT count(*) FROM AC_List")).toInt(); }
    StatementImportCommand* command = nullptr;
};

TEST_F(StatementCommandTest, OfferedBesideTheBillImportWhereTheLedgerImportIs)
{
    QAction* importStatement = win->action(QStringLiteral("importStatement"));
    EXPECT_EQ(importStatement->text(), QStringLiteral("导入银行流水..."));
    for (const char* menu : {"recordMenu", "gridMenu"}) {
        const QList<QAction*> actions = win->menu(QString::fromLatin1(menu))->actions();
        EXPECT_EQ(actions.indexOf(importStatement), actions.indexOf(win->action(QStringLiteral("importBill"))) + 1);
    }
    EXPECT_TRUE(importStatement->isEnabled());
    select(QStringLiteral("501"));
    EXPECT_FALSE(importStatement->isEnabled());
}

TEST_F(StatementCommandTest, AFileWithoutAStatementIsRefusedInChinese)
{
    const struct { const char* name; QByteArray bytes; const char* says; } cases[] = {
        {"notes.csv", QByteArray("hello\nworld\n"), "没有找到流水的标题行"},
        {"picture.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "不是文本文件"},
        {"statement.pdf", QByteArray("%PDF-1.4"), "请选择银行导出的流水文件"},
        {"broken.xlsx", QByteArray("PK\x03\x04garbage"), "无法读取银行流水文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.messages.clear();
        files.nextPath = writeFile(QString::fromLatin1(c.name), c.bytes);
        command->showMapping = [](StatementMappingDialog*) { ADD_FAILURE() << "asked"; return 0; };
        command->importStatement();
        ASSERT_EQ(folder.messages.count(), 1);
        EXPECT_EQ(folder.messages.last().title, QStringLiteral("错误"));
        EXPECT_TRUE(folder.messages.last().text.contains(QString::fromUtf8(c.says))) << folder.messages.last().text.toStdString();
    }
    EXPECT_EQ(entries(), 0);
}

TEST_F(StatementCommandTest, AnUnknownLayoutIsMappedOnceAndTheNextFileIsNotAsked)
{
    files.nextPath = writeFile(QStringLiteral("may.csv"), unknownLayout(QStringLiteral("05"), QStringLiteral("-12.00")));
    int mapped = 0, previewed = 0;
    command->showMapping = [&](StatementMappingDialog* d) {
        ++mapped;
        EXPECT_EQ(d->nameEdit->text(), QStringLiteral("银行储蓄卡"));
        // Nothing is recognised: OK says what is missing and keeps the window open.
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        EXPECT_EQ(folder.messages.last().text, QStringLiteral("请选择这份流水所属的帐户。"));
        d->accountCombo->setCurrentIndex(d->accountCombo->findData(QStringLiteral("102")));
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        EXPECT_EQ(folder.messages.last().text, QStringLiteral("请指定哪一列是交易日期。"));
        d->meaningBox(0)->setCurrentIndex(d->meaningBox(0)->findData(int(StatementField::Date)));
        d->meaningBox(1)->setCurrentIndex(d->meaningBox(1)->findData(int(StatementField::Summary)));
        d->meaningBox(2)->setCurrentIndex(d->meaningBox(2)->findData(int(StatementField::Amount)));
        EXPECT_EQ(d->readLabel->text(), QStringLiteral("按此设置可读出1行。"));
        d->nameEdit->setText(QStringLiteral("某银行储蓄卡"));
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        return d->result();
    };
    command->showPreview = [&](BillPreviewDialog* d) {
        ++previewed;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("导入银行流水 - 某银行储蓄卡"));
        EXPECT_EQ(d->entriesTable->rowCount(), 1);
        QTest::mouseClick(d->importButton, Qt::LeftButton);
        return d->result();
    };
    command->importStatement();
    EXPECT_EQ(mapped, 1);
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(entries(), 1);
    EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("银行流水导入完成：导入1条记录。")));

    files.nextPath = writeFile(QStringLiteral("june.csv"), unknownLayout(QStringLiteral("06"), QStringLiteral("-7.50")));
    command->importStatement();
    EXPECT_EQ(mapped, 1);
    EXPECT_EQ(previewed, 2);
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TypeID FROM AC_List WHERE ActDate = '2024-06-03'")), QStringLiteral("102"));
}

TEST_F(StatementCommandTest, CancelInTheMappingWindowWritesAndRemembersNothing)
{
    files.nextPath = writeFile(QStringLiteral("cmb.csv"), StatementFixtures::cmbDebit(StatementFixtures::debitRows()));
    command->showMapping = [&](StatementMappingDialog* d) {
        // A known layout: every column is proposed, only the account is asked.
        EXPECT_EQ(d->nameEdit->text(), QStringLiteral("招商银行储蓄卡"));
        EXPECT_EQ(d->readLabel->text(), QStringLiteral("按此设置可读出7行。"));
        QTest::mouseClick(d->cancelButton, Qt::LeftButton);
        return d->result();
    };
    command->showPreview = [](BillPreviewDialog*) { ADD_FAILURE() << "previewed"; return 0; };
    command->importStatement();
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_BankMapping")), QStringLiteral("0"));
}

TEST_F(StatementCommandTest, ASecondCardOfTheSameBankIsProposedANameOfItsOwn)
{
    QStringList proposed;
    command->showMapping = [&](StatementMappingDialog* d) {
        proposed << d->nameEdit->text();
        d->accountCombo->setCurrentIndex(d->accountCombo->findData(proposed.size() == 1 ? QStringLiteral("102")
                                                                                         : QStringLiteral("101")));
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        return d->result();
    };
    command->showPreview = [](BillPreviewDialog* d) {
        QTest::mouseClick(d->importButton, Qt::LeftButton);
        return d->result();
    };
    const QList<StatementFixtures::Row> rows = StatementFixtures::debitRows().mid(0, 1);
    for (const char* card : {"6214********1234", "6214********9999", "6214********1234"}) {
        files.nextPath = writeFile(QStringLiteral("cmb.csv"), StatementFixtures::cmbDebit(rows, QString::fromLatin1(card)));
        command->importStatement();
    }
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("招商银行储蓄卡"), QStringLiteral("招商银行储蓄卡(9999)")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_BankMapping")), QStringLiteral("2"));
    EXPECT_EQ(entries(), 2);
}

} // namespace
