// Pictures of the "手机记账" window at 9 pt and 16 pt (not a test; built on request):
//   <build>/tests/phone-shots /tmp/shots/phone
#include "phoneservice.h"
#include "phonestore.h"
#include "phonewindow.h"
#include "shots.h"
#include "testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCjkFont();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots/phone");
    QDir().mkpath(dir);
    TestFolder folder;
    auto dm = folder.makeDataModule();
    addUserRow(dm->db(), 1, QStringLiteral("张三"), QString());
    addUserRow(dm->db(), 2, QStringLiteral("李四"), QString());
    PhoneService service(*dm);
    PhoneService::Options o;
    o.loopbackOnly = true;
    QString error;
    service.start(o, &error);
    PhoneStore::ensureTables(*dm);
    const QDateTime when = QDateTime::currentDateTime();
    PhoneStore::addDevice(*dm, 1, QStringLiteral("张三的手机"), PhoneStore::newToken(), when);
    PhoneStore::addDevice(*dm, 2, QStringLiteral("李四的平板"), PhoneStore::newToken(), when.addDays(-2));
    for (int pt : {9, 16}) {
        QFont f = QApplication::font();
        f.setPointSize(pt);
        QApplication::setFont(f);
        {
            PhoneWindow w(*dm, service, folder.messages);
            w.show();
            settle();
            w.grab().save(dir + QStringLiteral("/phone-window-%1pt.png").arg(pt));
        }
    }
    service.stop();
    PhoneWindow w(*dm, service, folder.messages);
    w.show();
    settle();
    w.grab().save(dir + QStringLiteral("/phone-window-off.png"));
    return 0;
}
