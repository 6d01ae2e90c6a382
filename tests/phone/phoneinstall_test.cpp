// "手机记账..." in the main window: the menu entry, the service started at
// start when this user switched it on before, and the desktop's views read
// again when a phone posts.
#include "mainfixture.h"
#include "ledgerrules.h"
#include "phoneinstall.h"
#include "phoneservice.h"
#include "clock.h"
#include "phonestore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

class PhoneInstall : public MainFixture {
protected:
    PhoneService* service() const { return win->findChild<PhoneService*>(); }
};

TEST_F(PhoneInstall, TheToolsMenuOpensItAndTheServiceStaysOffUntilSwitchedOn)
{
    MainWindow* w = open();
    installPhone(*w, *dm, folder.messages);
    QAction* action = w->menu(QStringLiteral("toolsMenu"))->findChild<QAction*>(QStringLiteral("phoneAction"));
    bool listed = false;
    for (QAction* a : w->menu(QStringLiteral("toolsMenu"))->actions())
        listed = listed || (a == action && a->text() == QStringLiteral("手机记账..."));
    EXPECT_TRUE(listed);
    ASSERT_TRUE(service());
    EXPECT_FALSE(service()->isRunning());
}

TEST_F(PhoneInstall, SwitchedOnBeforeItStartsWithTheProgramAndAPostRefreshesTheViews)
{
    seedCatalogue();
    PhoneService::remember(true, false);
    MainWindow* w = open();
    installPhone(*w, *dm, folder.messages);
    ASSERT_TRUE(service() && service()->isRunning());
    int refreshes = 0;
    w->ledgerRules()->setViewRefresh([&](qint64) { ++refreshes; });

    ASSERT_TRUE(PhoneStore::ensureTables(*dm));
    const QString token = PhoneStore::newToken();
    ASSERT_TRUE(PhoneStore::addDevice(*dm, 1, QStringLiteral("手机"), token, QDateTime::currentDateTime()));
    const QJsonObject entry{{"id", "install-0001"}, {"kind", "expense"},  {"amount", "9.90"},
                            {"category", "201"},   {"account", "101"},    {"date", Clock::today().toString(Qt::ISODate)}};
    const PhoneReply reply = service()->api().handle(
        {"POST", QStringLiteral("/api/entries"), token, QJsonDocument(entry).toJson(), QStringLiteral("127.0.0.1")});
    ASSERT_EQ(reply.status, 200) << QJsonDocument(reply.body).toJson().toStdString();
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(folder.messages.shown.isEmpty());
}
