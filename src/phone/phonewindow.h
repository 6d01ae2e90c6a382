#pragma once
// "手机记账": switches the phone service on and off, shows the QR code of
// the page's address with the pairing code, the certificate's fingerprint and
// the paired devices, each of which can be revoked (取消授权).

#include <QDialog>

class DataModule;
class IMessageBox;
class PhoneService;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

class PhoneWindow : public QDialog {
    Q_OBJECT
public:
    PhoneWindow(DataModule& dm, PhoneService& service, IMessageBox& messages, QWidget* parent = nullptr);

    // The QR code of a text, black modules on white with a quiet zone, each
    // module `module` pixels wide. A null image when the text does not fit.
    static QImage qrImage(const QString& text, int module);

public slots:
    void switchOnOrOff();
    void newPairingCode();
    void revokeDevice();
    void showState();
    void listDevices();

private:
    DataModule& dm_;
    PhoneService& service_;
    IMessageBox& messages_;
    QPushButton* switchButton;
    QCheckBox* plainHttpBox;
    QLabel* plainHttpWarning;
    QLabel* qrLabel;
    QLabel* addressLabel;
    QLabel* codeLabel;
    QPushButton* newCodeButton;
    QLabel* fingerprintLabel;
    QTreeWidget* deviceList;
    QPushButton* revokeButton;
    QTimer* ticker;
};
