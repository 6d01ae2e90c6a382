#include "statementimportcommand.h"

#include "billpreviewdialog.h"
#include "datamodule.h"
#include "ifiledialog.h"
#include "imessagebox.h"
#include "ledger.h"
#include "ledgerrules.h"
#include "mainwindow.h"
#include "statementimport.h"
#include "statementmappingdialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>

StatementImportCommand::StatementImportCommand(MainWindow& window, DataModule& dm, IMessageBox& messages,
                                               IFileDialog& files)
    : QObject(&window), window_(window), dm_(dm), messages_(messages), files_(files)
{
    showMapping = [](StatementMappingDialog* d) { return d->exec(); };
    showPreview = [](BillPreviewDialog* d) { return d->exec(); };
}

void StatementImportCommand::importStatement()
{
    dm_.clickSound();
    FileDialogRequest request;
    request.title = QStringLiteral("导入银行流水");
    request.filter = QStringLiteral("银行流水 (*.csv *.txt *.xls *.xlsx);;所有文件 (*)");
    const QString path = files_.openFile(request);
    if (path.isEmpty())
        return;
    StatementTable table;
    QString why;
    if (!StatementFile::read(path, &table, &why)) {
        messages_.error(why);
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    StatementLayout::Found found = StatementLayout::find(table);
    if (found.titleRow < 0) {
        messages_.error(QStringLiteral("文件“%1”中没有找到流水的标题行（如“交易日期、摘要、收入、支出、余额”）。"
                                       "请选择从网上银行或手机银行导出的交易明细。")
                            .arg(fileName));
        return;
    }
    StatementMemory memory(dm_);
    if (!memory.load())
        return;
    // A layout remembered for this title row (and card) is imported without asking.
    if (const StatementMapping* known = memory.matching(found.mapping.titles, found.mapping.cardNo)) {
        const QString cardNo = found.mapping.cardNo;
        found.mapping = *known;
        if (found.mapping.cardNo.isEmpty())
            found.mapping.cardNo = cardNo;
        StatementLayout::settleRows(table, &found);
    } else {
        // A second card of the same bank gets a name of its own, or it would replace the first's mapping.
        for (const StatementMapping& m : memory.mappings)
            if (m.name == found.mapping.name && !found.mapping.cardNo.isEmpty() && m.cardNo != found.mapping.cardNo) {
                found.mapping.name += QStringLiteral("(%1)").arg(found.mapping.cardNo);
                break;
            }
        StatementMappingDialog mapping(dm_, messages_, table, found, fileName, &window_);
        if (showMapping(&mapping) != QDialog::Accepted)
            return;
        found = mapping.choices();
    }
    const StatementRows rows =
        StatementParse::rows(table.rows, table.lines, found.first, found.last, found.mapping, found.periodEnd);
    if (rows.rows.isEmpty()) {
        messages_.info(QStringLiteral("“%1”中没有可以导入的流水。").arg(fileName));
        return;
    }
    BillMemory bills(dm_);
    bills.load();
    const StatementPlan plan = StatementImport::plan(dm_, rows, found.mapping, bills, memory);
    BillMemory shown = bills;
    shown.accounts.insert(found.mapping.name, found.mapping.account);
    const QString logPath = dm_.dataFolder() + QStringLiteral("Data/Import.log");
    BillPreviewDialog preview(dm_, messages_, plan.bill, shown, logPath, &window_);
    presentAsStatement(&preview, found.mapping.name);
    preview.commitPlan = [this, &plan, &logPath](const BillPlan& reviewed, const QHash<QString, QString>& accounts) {
        return StatementImport::commit(dm_, plan, reviewed, accounts, logPath);
    };
    if (showPreview(&preview) != QDialog::Accepted)
        return;
    if (LedgerRules* rules = window_.ledgerRules())
        rules->ledger().batchCommitted();
    dm_.doneSound();
    messages_.info(QStringLiteral("银行流水导入完成：导入%1条记录。导入、对应和跳过的明细见 Data/Import.log。")
                       .arg(preview.importResult().imported));
}

void presentAsStatement(BillPreviewDialog* preview, const QString& mappingName)
{
    preview->setWindowTitle(QStringLiteral("导入银行流水 - ") + mappingName);
    preview->setSourceName(QStringLiteral("银行流水“%1”").arg(mappingName));
    preview->methodsLabel->setText(QStringLiteral("这份流水所属的帐户："));
    preview->methodsTable->setHorizontalHeaderLabels({QStringLiteral("银行流水"), QStringLiteral("交易帐户")});
    preview->rowProblem = QStringLiteral("流水第%1行：%2。");
}

StatementImportCommand* installStatementImport(MainWindow& window, DataModule& dm, IMessageBox& messages,
                                               IFileDialog& files)
{
    auto* c = new StatementImportCommand(window, dm, messages, files);
    window.setCommand(QStringLiteral("importStatement"), [c] { c->importStatement(); });
    return c;
}
