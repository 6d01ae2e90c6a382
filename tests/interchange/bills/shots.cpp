// Pictures of the payment-bill import (not a test; built on request and run
// under QT_QPA_PLATFORM=offscreen): writes PNG files to /tmp/shots/bills.
#include "billfixtures.h"
#include "billimportcommand.h"
#include "billpassworddialog.h"
#include "billpreviewdialog.h"
#include "fakedesktop.h"
#include "importsummary.h"
#include "qtmessagebox.h"
#include "schemaversion.h"
#include "shots.h"
#include "testdb.h"
#include "userstore.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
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
    // The preview again at 16 pt.
    {
        QFont big = QApplication::font();
        big.setPointSize(16);
        QApplication::setFont(big);
        Bill bill;
        QString error;
        BillReader::read(BillFixtures::weChatBill(), &bill, &error);
        BillMemory memory(*dm);
        memory.load();
        BillPreviewDialog d(*dm, folder.messages, BillImport::plan(*dm, bill, memory), memory,
                            folder.path(QStringLiteral("Data/Import.log")));
        shoot(&d, QStringLiteral("preview_wechat_16pt.png"));
        big.setPointSize(9);
        QApplication::setFont(big);
    }
    // The rules, with a new row just added, and what the window says after an import.
    {
        Bill bill;
        QString error;
        BillReader::read(BillFixtures::alipayBill(), &bill, &error);
        BillMemory memory(*dm);
        memory.load();
        BillPreviewDialog d(*dm, folder.messages, BillImport::plan(*dm, bill, memory), memory,
                            folder.path(QStringLiteral("Data/Import.log")));
        d.show();
        QTimer::singleShot(0, [] {
            QWidget* rules = QApplication::activeModalWidget();
            if (!rules)
                return;
            if (auto* add = rules->findChild<QPushButton*>(QStringLiteral("addRuleButton")))
                add->click();
            settle();
            rules->grab().save(kOut + QStringLiteral("rules_new_row.png"));
            if (auto* table = rules->findChild<QTableWidget*>(QStringLiteral("rulesTable"))) {
                if (auto* box = qobject_cast<QComboBox*>(table->cellWidget(table->rowCount() - 1, 2))) {
                    box->showPopup();
                    settle();
                    if (QWidget* popup = QApplication::activePopupWidget())
                        popup->grab().save(kOut + QStringLiteral("rules_categories.png"));
                    box->hidePopup();
                }
            }
            static_cast<QDialog*>(rules)->reject();
        });
        d.rulesButton->click();
    }
    {
        ImportSummary summary;
        summary.booked = 12;
        summary.skip(QStringLiteral("重复"), 3);
        summary.skip(QStringLiteral("全额退款"), 2);
        summary.skip(QStringLiteral("交易未完成（交易关闭）"), 1);
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                settle();
                box->grab().save(kOut + QStringLiteral("import_summary.png"));
                static_cast<QDialog*>(box)->reject();
            }
        });
        QtMessageBox messages;
        FakeDesktop desktop;
        summary.show(messages, desktop, QStringLiteral("/home/zhang/.local/share/ZelkoAccount/Data/Import.log"), true);
    }

    BillPasswordDialog password;
    password.passwordEdit->setText(QStringLiteral("123456"));
    shoot(&password, QStringLiteral("password.png"));
    return 0;
}
