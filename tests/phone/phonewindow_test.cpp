// "手机记账": switching the service, the QR code and pairing code it shows,
// the paired devices and revoking one.
#include "phonefixture.h"
#include "phonewindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using PhoneWindow_ = PhoneFixture;

TEST_F(PhoneWindow_, ShowsTheCodeListsDevicesAndRevokesOne)
{
    service->gate().newCode();
    PhoneWindow w(*dm, *service, folder.messages);
    w.show();
    auto* code = w.findChild<QLabel*>("codeLabel");
    auto* qr = w.findChild<QLabel*>("qrLabel");
    ASSERT_TRUE(code && qr);
    EXPECT_TRUE(code->text().startsWith(service->gate().code()));
    EXPECT_FALSE(qr->pixmap().isNull());
    const QString fingerprint = service->certificate().fingerprint(); // shown in two lines of 16 bytes
    const QString shown = w.findChild<QLabel*>("fingerprintLabel")->text();
    EXPECT_TRUE(shown.contains(fingerprint.left(47) + QLatin1Char('\n') + fingerprint.mid(48))) << shown.toStdString();

    const QString token = pair(); // the window hears of it
    auto* devices = w.findChild<QTreeWidget*>("deviceList");
    ASSERT_EQ(devices->topLevelItemCount(), 1);
    EXPECT_EQ(devices->topLevelItem(0)->text(0), QStringLiteral("测试手机"));
    EXPECT_EQ(devices->topLevelItem(0)->text(1), QStringLiteral("张三"));
    EXPECT_EQ(code->text(), QStringLiteral("已用过或已过期"));

    devices->setCurrentItem(devices->topLevelItem(0));
    folder.messages.answerNext(MsgAnswer::Cancel);
    QTest::mouseClick(w.findChild<QPushButton*>("revokeButton"), Qt::LeftButton);
    EXPECT_EQ(devices->topLevelItemCount(), 1) << "cancelled";
    EXPECT_EQ(call("GET", "/api/summary", {}, token).status, 200);
    QTest::mouseClick(w.findChild<QPushButton*>("revokeButton"), Qt::LeftButton);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("取消授权"));
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Question);
    EXPECT_EQ(devices->topLevelItemCount(), 0);
    EXPECT_EQ(call("GET", "/api/summary", {}, token).status, 401);
}

TEST_F(PhoneWindow_, TheSwitchStopsAndStartsTheServiceAndIsRemembered)
{
    PhoneWindow w(*dm, *service, folder.messages);
    auto* button = w.findChild<QPushButton*>("switchButton");
    auto* plain = w.findChild<QCheckBox*>("plainHttpBox");
    EXPECT_EQ(button->text(), QStringLiteral("停止手机记账"));
    EXPECT_FALSE(plain->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(service->isRunning());
    EXPECT_FALSE(PhoneService::rememberedOn());
    EXPECT_EQ(button->text(), QStringLiteral("开启手机记账"));

    // Plain HTTP only when ticked, with the warning beside it.
    w.show();
    EXPECT_FALSE(w.findChild<QLabel*>("plainHttpWarning")->isVisible());
    plain->setChecked(true);
    EXPECT_TRUE(w.findChild<QLabel*>("plainHttpWarning")->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(service->isRunning());
    EXPECT_TRUE(PhoneService::rememberedOn());
    EXPECT_TRUE(PhoneService::rememberedPlainHttp());
    EXPECT_TRUE(service->pageUrl().startsWith(QStringLiteral("http://")));
    EXPECT_TRUE(service->gate().codeValid()) << "a fresh code to pair with";
    EXPECT_EQ(call("GET", "/api/summary").status, 401);
    EXPECT_TRUE(folder.messages.shown.isEmpty()) << folder.messages.last().title.toStdString() << " | " << folder.messages.last().text.toStdString();
}

TEST(PhoneWindowQr, TheCodeHoldsTheTextWithAQuietZone)
{
    const QImage qr = PhoneWindow::qrImage(QStringLiteral("https://192.168.1.5:47801/#code=123456"), 3);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());
    EXPECT_EQ(qr.width() % 3, 0);
    EXPECT_EQ(qr.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(qr.pixelColor(4 * 3, 4 * 3), QColor(Qt::black)) << "the finder pattern's corner after four quiet modules";
}
