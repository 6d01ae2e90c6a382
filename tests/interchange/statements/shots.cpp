// Pictures of the bank-statement import (not a test; built on request and run
// under QT_QPA_PLATFORM=offscreen): the mapping window of a known and of an
// unknown layout and the preview, at 9 pt and at 16 pt, into the folder given
// (default /tmp/shots/statements).
#include "billpreviewdialog.h"
#include "schemaversion.h"
#include "shots.h"
#include "statementfixtures.h"
#include "statementimport.h"
#include "statementimportcommand.h"
#include "statementmappingdialog.h"
#include "billfixtures.h"
#include "testdb.h"
#include "userstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

void shoot(QWidget* w, const QString& path)
{
    w->show();
    settle();
    w->grab().save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    useCjkFont();
    const QString out = (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots/statements")) + QLatin1Char('/');
    QDir().mkpath(out);
    TestFolder folder;
    auto dm = folder.makeDataModule();
    SchemaVersion::check(*dm);
    int id = 0;
    UserStore::createUser(*dm, QStringLiteral("张三"), QString(), QString(), QDate(2024, 1, 1), &id);
    dm->currentUser = QString::number(id);
    // An Alipay payment already booked from the bill, so the preview shows a matched row.
    dm->exec(QStringLiteral("INSERT INTO AC_BillAccount VALUES (?, '招商银行储蓄卡(1234)', '102')"), {id});

    {
        Bill bill;
        QString error;
        BillReader::read(BillFixtures::gbk(BillFixtures::alipayText(
                             {{"2024-03-02 12:01:15", "餐饮美食", "兰州拉面馆", "牛肉面", "支出", "28.00",
                               "招商银行储蓄卡(1234)", "交易成功", "2024030222001400001"}})),
                         &bill, &error);
        BillMemory memory(*dm);
        memory.load();
        BillPlan p = BillImport::plan(*dm, bill, memory);
        BillImport::applyAccounts(p, memory.accounts);
        BillImport::commit(*dm, p, memory.accounts, folder.path(QStringLiteral("Data/bill.log")));
    }
    const QByteArray unknown = QStringLiteral("账户流水\n时间,内容,变动,结存\n2024-05-03,网购,-12.00,100.00\n"
                                              "2024-05-04,转入,500.00,600.00\n")
                                   .toUtf8();
    const QByteArray cmb = StatementFixtures::cmbDebit(StatementFixtures::debitRows());
    QFont base = QApplication::font();
    for (int points : {9, 16}) {
        QFont f = base;
        f.setPointSize(points);
        QApplication::setFont(f);
        const QString suffix = QStringLiteral("_%1pt.png").arg(points);
        for (const auto& [name, bytes] : {std::pair{QStringLiteral("mapping_known"), cmb},
                                          std::pair{QStringLiteral("mapping_unknown"), unknown}}) {
            const StatementTable table = StatementFile::parseText(bytes);
            StatementLayout::Found found = StatementLayout::find(table);
            StatementMappingDialog d(*dm, folder.messages, table, found, name + QStringLiteral(".csv"));
            d.resize(d.sizeHint().expandedTo(QSize(d.fontMetrics().horizontalAdvance(QChar(0x4E2D)) * 52,
                                                   d.fontMetrics().height() * 30)));
            shoot(&d, out + name + suffix);
        }
        const StatementTable table = StatementFile::parseText(cmb);
        StatementLayout::Found found = StatementLayout::find(table);
        found.mapping.account = QStringLiteral("102");
        StatementMemory memory(*dm);
        memory.load();
        BillMemory bills(*dm);
        bills.load();
        const StatementPlan plan = StatementImport::plan(
            *dm, StatementParse::rows(table.rows, table.lines, found.first, found.last, found.mapping, found.periodEnd),
            found.mapping, bills, memory);
        bills.accounts.insert(found.mapping.name, QStringLiteral("102"));
        BillPreviewDialog preview(*dm, folder.messages, plan.bill, bills, folder.path(QStringLiteral("Data/Import.log")));
        presentAsStatement(&preview, found.mapping.name);
        preview.resize(1024, 740);
        shoot(&preview, out + QStringLiteral("preview") + suffix);
    }
    return 0;
}
