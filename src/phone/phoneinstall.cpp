#include "phoneinstall.h"

#include "ledgerrules.h"
#include "mainwindow.h"
#include "phoneservice.h"
#include "phonestore.h"
#include "phonewindow.h"

#include <QMenu>

void installPhone(MainWindow& window, DataModule& dm, IMessageBox& messages)
{
    auto* service = new PhoneService(dm, &window);
    MainWindow* owner = &window;
    QObject::connect(&service->api(), &PhoneApi::entriesWritten, owner, [owner] {
        if (LedgerRules* rules = owner->ledgerRules())
            rules->refreshViews();
    });
    if (PhoneService::rememberedOn()) {
        PhoneService::Options o;
        o.plainHttp = PhoneService::rememberedPlainHttp();
        QString error;
        service->start(o, &error); // a port in use is told when the window opens
    }
    QMenu* tools = window.menu(QStringLiteral("toolsMenu"));
    if (!tools)
        return;
    QAction* open = tools->addAction(QStringLiteral("手机记账..."));
    open->setObjectName(QStringLiteral("phoneAction"));
    QObject::connect(open, &QAction::triggered, owner, [owner, service, &dm, &messages] {
        PhoneWindow w(dm, *service, messages, owner);
        w.exec();
    });
}
