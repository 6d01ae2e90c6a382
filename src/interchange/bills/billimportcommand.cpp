#include "billimportcommand.h"

#include "billarchive.h"
#include "billpassworddialog.h"
#include "billpreviewdialog.h"
#include "billreader.h"
#include "datamodule.h"
#include "ledgerrules.h"
#include "mainwindow.h"
#include "registry.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

BillImportCommand::BillImportCommand(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                                     IDesktop& desktop)
    : QObject(&window), window_(window), dm_(dm), messages_(messages), files_(files), desktop_(desktop)
{
    askPassword = [this](QString* password, const QString&) {
        BillPasswordDialog d(&window_);
        if (d.exec() != QDialog::Accepted)
            return false;
        *password = d.passwordEdit->text();
        return true;
    };
    showPreview = [](BillPreviewDialog* d) { return d->exec(); };
}

bool BillImportCommand::readFile(const QString& path, QByteArray* bytes, QString* name)
{
    QString inside = path;
    if (BillArchive::isZip(path) && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        QString password, problem;
        for (;;) {
            const BillArchive::Result r = BillArchive::readBill(path, password, bytes, &inside);
            if (r == BillArchive::Result::Ok)
                break;
            if (r != BillArchive::Result::NeedsPassword && r != BillArchive::Result::WrongPassword) {
                messages_.error(BillArchive::message(r));
                return false;
            }
            if (r == BillArchive::Result::WrongPassword)
                messages_.error(BillArchive::message(r));
            if (!askPassword(&password, problem) || password.isEmpty())
                return false;
        }
    } else {
        QFile f(path);
        // A bill is a few megabytes; a far larger file is not one.
        if (!f.open(QIODevice::ReadOnly) || f.size() > qint64(200) * 1024 * 1024) {
            messages_.error(QStringLiteral("无法读取帐单文件“%1”，请确认文件存在并且可以打开。").arg(QFileInfo(path).fileName()));
            return false;
        }
        *bytes = f.readAll();
    }
    *name = inside;
    return true;
}

void BillImportCommand::importBill()
{
    dm_.clickSound();
    FileDialogRequest request;
    request.title = QStringLiteral("导入支付宝/微信帐单");
    request.filter = QStringLiteral("支付宝/微信帐单 (*.csv *.zip *.xlsx);;所有文件 (*)");
    request.folder = Registry::importFolder();
    const QString path = files_.openFile(request);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        messages_.error(QStringLiteral("导入文件不存在！"));
        return;
    }
    Registry::setImportFolder(QFileInfo(path).absolutePath());
    QByteArray bytes;
    QString name;
    if (!readFile(path, &bytes, &name))
        return;
    Bill bill;
    QString error;
    const bool workbook = name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    if (!(workbook ? BillReader::readXlsx(bytes, &bill, &error) : BillReader::read(bytes, &bill, &error))) {
        messages_.error(error);
        return;
    }
    BillMemory memory(dm_);
    memory.load();
    const BillPlan plan = BillImport::plan(dm_, bill, memory);
    BillPreviewDialog preview(dm_, messages_, plan, memory, dm_.dataFolder() + QStringLiteral("Data/Import.log"),
                              &window_);
    if (showPreview(&preview) != QDialog::Accepted)
        return;
    // The entries went in as one batch: every view reads them again once.
    if (LedgerRules* rules = window_.ledgerRules())
        rules->ledger().batchCommitted();
    dm_.doneSound();
    const BillImport::Result& result = preview.importResult();
    result.summary.show(messages_, desktop_, dm_.dataFolder() + QStringLiteral("Data/Import.log"), result.logWritten);
}

BillImportCommand* installBillImport(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                                     IDesktop& desktop)
{
    auto* c = new BillImportCommand(window, dm, messages, files, desktop);
    window.setCommand(QStringLiteral("importBill"), [c] { c->importBill(); });
    return c;
}
