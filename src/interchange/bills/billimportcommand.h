#pragma once
// "导入支付宝/微信帐单..." in the 记录 menu and the ledger's pop-up menu:
// choose the bill (a .csv, or the zip the service sent, asking its
// password), read it, show the preview and post what the user keeps.

#include <QObject>
#include <functional>

class BillPreviewDialog;
class DataModule;
class IDesktop;
class IFileDialog;
class IMessageBox;
class MainWindow;

class BillImportCommand : public QObject {
    Q_OBJECT
public:
    BillImportCommand(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                      IDesktop& desktop);

    void importBill();

    // Asks the zip's password; false when the user cancelled. Tests answer it.
    std::function<bool(QString* password, const QString& problem)> askPassword;
    // Shows the preview (default: exec()); tests drive it instead.
    std::function<int(BillPreviewDialog*)> showPreview;

private:
    bool readFile(const QString& path, QByteArray* bytes, QString* name);

    MainWindow& window_;
    DataModule& dm_;
    IMessageBox& messages_;
    IFileDialog& files_;
    IDesktop& desktop_;
};

// Hooks the main window's importBillAction.
BillImportCommand* installBillImport(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                                     IDesktop& desktop);
