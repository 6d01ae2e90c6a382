// Pictures of the payment-bill import (not a test; built on request and run
// under QT_QPA_PLATFORM=offscreen): writes PNG files to /tmp/shots/bills.
#include "billfixtures.h"
#include "billimportcommand.h"
#include "billpassworddialog.h"
#include "billpreviewdialog.h"
#include "schemaversion.h"
#include "shots.h"
#include "testdb.h"
#include "userstore.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
const QString kOut = QStringLiteral("/tmp/shots/bills/");

void shoot(QWidget* w, const QString& name)
{
    w->show();
    settle();
    w->grab().save(kOut + name);
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    useCjkFont();
    QDir().mkpath(kOut);
    TestFolder folder;
    auto dm = folder.makeDataModule();
    SchemaVersion::check(*dm);
    int id = 0;
    UserStore::createUser(*dm, QStringLiteral("张三"), QString(), QString(), QDate(2025, 1, 1), &id);
    dm->currentUser = QString::number(id);
    // Two methods known from an earlier bill; the others are asked.
    dm->exec(QStringLiteral("INSERT INTO AC_BillAccount VALUES (?, '招商银行储蓄卡(9876)', '102')"), {id});
    dm->exec(QStringLiteral("INSERT INTO AC_BillAccount VALUES (?, '余额', '101')"), {id});

    const struct { const char* file; QByteArray bytes; } bills[] = {
        {"preview_alipay.png", BillFixtures::alipayBill()},
        {"preview_wechat.png", BillFixtures::weChatBill()},
    };
    for (const auto& b : bills) {
        Bill bill;
        QString error;
        BillReader::read(b.bytes, &bill, &error);
        BillMemory memory(*dm);
        memory.load();
        const BillPlan plan = BillImport::plan(*dm, bill, memory);
        BillPreviewDialog d(*dm, folder.messages, plan, memory, folder.path(QStringLiteral("Data/Import.log")));
        shoot(&d, QString::fromUtf8(b.file));
        if (QString::fromUtf8(b.file) == QStringLiteral("preview_alipay.png")) {
            d.findChild<QTabWidget*>()->setCurrentIndex(1);
            shoot(&d, QStringLiteral("preview_skipped.png"));
        }
    }
    BillPasswordDialog password;
    password.passwordEdit->setText(QStringLiteral("123456"));
    shoot(&password, QStringLiteral("password.png"));
    return 0;
}
