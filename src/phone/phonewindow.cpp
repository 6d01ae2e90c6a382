#include "phonewindow.h"

#include "datamodule.h"
#include "imessagebox.h"
#include "phoneservice.h"
#include "phonestore.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <qrencode.h>

namespace {
constexpr int kQuietModules = 4;
} // namespace

QImage PhoneWindow::qrImage(const QString& text, int module)
{
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return QImage();
    const int side = (code->width + 2 * kQuietModules) * module;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + kQuietModules) * module, (y + kQuietModules) * module, module, module, Qt::black);
    p.end();
    QRcode_free(code);
    return image;
}

PhoneWindow::PhoneWindow(DataModule& dm, PhoneService& service, IMessageBox& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), service_(service), messages_(messages)
{
    setObjectName(QStringLiteral("phoneWindow"));
    setWindowTitle(QStringLiteral("手机记账"));
    const int line = fontMetrics().height();

    auto* intro = new QLabel(QStringLiteral("开启后，家里的手机用浏览器扫描二维码即可记账、查看余额。"
                                            "数据只保存在这台电脑上，不经过任何云端。"));
    intro->setWordWrap(true);

    switchButton = new QPushButton;
    switchButton->setObjectName(QStringLiteral("switchButton"));
    connect(switchButton, &QPushButton::clicked, this, &PhoneWindow::switchOnOrOff);
    plainHttpBox = new QCheckBox(QStringLiteral("使用不加密的 HTTP"));
    plainHttpBox->setObjectName(QStringLiteral("plainHttpBox"));
    plainHttpBox->setChecked(PhoneService::rememberedPlainHttp());
    plainHttpWarning = new QLabel(QStringLiteral("警告：不加密时，同一网络中的其他设备可以看到您记的帐和配对信息。"
                                                 "只在手机浏览器无法接受本程序的安全证书时使用。"));
    plainHttpWarning->setObjectName(QStringLiteral("plainHttpWarning"));
    plainHttpWarning->setWordWrap(true);
    plainHttpWarning->setStyleSheet(QStringLiteral("color: #b3261e;"));
    connect(plainHttpBox, &QCheckBox::toggled, this, &PhoneWindow::showState);

    qrLabel = new QLabel;
    qrLabel->setObjectName(QStringLiteral("qrLabel"));
    qrLabel->setAlignment(Qt::AlignCenter);
    qrLabel->setMinimumSize(line * 10, line * 10);
    addressLabel = new QLabel;
    addressLabel->setObjectName(QStringLiteral("addressLabel"));
    addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addressLabel->setWordWrap(true);
    codeLabel = new QLabel;
    codeLabel->setObjectName(QStringLiteral("codeLabel"));
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = codeLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    codeLabel->setFont(big);
    newCodeButton = new QPushButton(QStringLiteral("新配对码"));
    newCodeButton->setObjectName(QStringLiteral("newCodeButton"));
    connect(newCodeButton, &QPushButton::clicked, this, &PhoneWindow::newPairingCode);
    fingerprintLabel = new QLabel;
    fingerprintLabel->setObjectName(QStringLiteral("fingerprintLabel"));
    fingerprintLabel->setWordWrap(true);
    fingerprintLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* details = new QVBoxLayout;
    details->addWidget(new QLabel(QStringLiteral("手机浏览器打开的地址：")));
    details->addWidget(addressLabel);
    details->addSpacing(line / 2);
    details->addWidget(new QLabel(QStringLiteral("配对码（10分钟内有效，用一次）：")));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(codeLabel, 1);
    codeRow->addWidget(newCodeButton);
    details->addLayout(codeRow);
    details->addSpacing(line / 2);
    details->addWidget(fingerprintLabel);
    details->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(qrLabel);
    top->addLayout(details, 1);

    deviceList = new QTreeWidget;
    deviceList->setObjectName(QStringLiteral("deviceList"));
    deviceList->setHeaderLabels({QStringLiteral("设备"), QStringLiteral("家庭成员"), QStringLiteral("最近使用")});
    deviceList->setRootIsDecorated(false);
    deviceList->setMinimumHeight(line * 4);
    deviceList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    revokeButton = new QPushButton(QStringLiteral("取消授权"));
    revokeButton->setObjectName(QStringLiteral("revokeButton"));
    connect(revokeButton, &QPushButton::clicked, this, &PhoneWindow::revokeDevice);
    connect(deviceList, &QTreeWidget::itemSelectionChanged, this,
            [this] { revokeButton->setEnabled(deviceList->currentItem() != nullptr); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(switchButton);
    switchRow->addWidget(plainHttpBox);
    switchRow->addStretch(1);

    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(new QLabel(QStringLiteral("已配对的设备：")), 1);
    deviceRow->addWidget(revokeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(switchRow);
    layout->addWidget(plainHttpWarning);
    layout->addLayout(top);
    layout->addLayout(deviceRow);
    layout->addWidget(deviceList, 1);
    layout->addWidget(buttons);
    // Wrapped texts take the width given here instead of their widest line,
    // so that the window fits 1024x768 up to 16 pt.
    const int width = line * 34;
    // The device list starts at its smallest; it takes what the window is made taller by.
    const int spare = qMax(0, deviceList->sizeHint().height() - deviceList->minimumHeight());
    resize(width, qMax(layout->totalMinimumSize().height(), layout->totalHeightForWidth(width) - spare));

    ticker = new QTimer(this);
    ticker->setInterval(1000);
    connect(ticker, &QTimer::timeout, this, &PhoneWindow::showState);
    ticker->start();
    connect(&service_.api(), &PhoneApi::devicesChanged, this, [this] {
        listDevices();
        showState();
    });

    if (service_.isRunning() && !service_.gate().codeValid())
        service_.gate().newCode();
    listDevices();
    showState();
}

void PhoneWindow::switchOnOrOff()
{
    if (service_.isRunning()) {
        service_.stop();
        PhoneService::remember(false, plainHttpBox->isChecked());
    } else {
        PhoneService::Options o = service_.options();
        o.plainHttp = plainHttpBox->isChecked();
        QString error;
        if (!service_.start(o, &error)) {
            messages_.show(QStringLiteral("手机记账"), error, MsgIcon::Warning);
            showState();
            return;
        }
        PhoneService::remember(true, o.plainHttp);
        service_.gate().newCode();
    }
    showState();
}

void PhoneWindow::newPairingCode()
{
    service_.gate().newCode();
    showState();
}

void PhoneWindow::showState()
{
    const bool running = service_.isRunning();
    switchButton->setText(running ? QStringLiteral("停止手机记账") : QStringLiteral("开启手机记账"));
    plainHttpBox->setEnabled(!running);
    plainHttpWarning->setVisible(plainHttpBox->isChecked());
    newCodeButton->setEnabled(running);
    if (!running) {
        qrLabel->setPixmap(QPixmap());
        qrLabel->setText(QStringLiteral("（未开启）"));
        addressLabel->setText(QStringLiteral("—"));
        codeLabel->setText(QStringLiteral("—"));
        fingerprintLabel->clear();
        return;
    }
    const QString code = service_.gate().code();
    const QString url = service_.pageUrl() + (code.isEmpty() ? QString() : QStringLiteral("#code=") + code);
    QString addresses;
    for (const QHostAddress& a : service_.addresses())
        if (!a.isLoopback())
            addresses += (addresses.isEmpty() ? QString() : QStringLiteral("\n"))
                         + QStringLiteral("%1://%2:%3/").arg(service_.plainHttp() ? QStringLiteral("http") : QStringLiteral("https"),
                                                             a.toString())
                               .arg(service_.port());
    addressLabel->setText(addresses.isEmpty() ? QStringLiteral("%1\n（这台电脑没有连上家庭网络，只有本机可以打开）").arg(service_.pageUrl())
                                              : addresses);
    const int module = qMax(2, fontMetrics().height() * 10 / 45);
    const QImage qr = qrImage(url, module);
    qrLabel->setText(QString());
    qrLabel->setPixmap(QPixmap::fromImage(qr));
    if (code.isEmpty()) {
        codeLabel->setText(QStringLiteral("已用过或已过期"));
    } else {
        const qint64 seconds = service_.gate().codeRemainingMs() / 1000;
        codeLabel->setText(QStringLiteral("%1  (%2:%3)").arg(code).arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
    }
    // 32 bytes in two lines of 16, so that the window stays narrow at large fonts.
    const QString fingerprint = service_.certificate().fingerprint();
    fingerprintLabel->setText(service_.plainHttp()
                                  ? QStringLiteral("不加密：没有证书。")
                                  : QStringLiteral("证书指纹 (SHA-256)，手机浏览器提示不安全时请核对：\n%1\n%2")
                                        .arg(fingerprint.left(47), fingerprint.mid(48)));
}

void PhoneWindow::listDevices()
{
    deviceList->clear();
    for (const PhoneStore::Device& d : PhoneStore::devices(dm_)) {
        auto* item = new QTreeWidgetItem(deviceList, {d.name, d.userName, d.lastUse.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
        item->setData(0, Qt::UserRole, d.id);
    }
    revokeButton->setEnabled(deviceList->currentItem() != nullptr);
}

void PhoneWindow::revokeDevice()
{
    QTreeWidgetItem* item = deviceList->currentItem();
    if (!item)
        return;
    if (!messages_.confirm(QStringLiteral("取消授权"),
                           QStringLiteral("取消“%1”（%2）的授权？这部手机要重新配对才能再记账。").arg(item->text(0), item->text(1)),
                           MsgIcon::Question))
        return;
    PhoneStore::revoke(dm_, item->data(0, Qt::UserRole).toLongLong());
    listDevices();
}
