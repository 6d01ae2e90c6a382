#pragma once
// "导入银行流水..." in the 记录 menu, beside the bill import: choose the
// statement, read it, map its columns (asked only for a layout not yet
// remembered), show the preview and post what the member keeps.

#include <QObject>
#include <functional>

class BillPreviewDialog;
class DataModule;
class IFileDialog;
class IMessageBox;
class MainWindow;
class StatementMappingDialog;

class StatementImportCommand : public QObject {
    Q_OBJECT
public:
    StatementImportCommand(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files);

    void importStatement();

    // Show the windows (default: exec()); tests drive them instead.
    std::function<int(StatementMappingDialog*)> showMapping;
    std::function<int(BillPreviewDialog*)> showPreview;

private:
    MainWindow& window_;
    DataModule& dm_;
    IMessageBox& messages_;
    IFileDialog& files_;
};

// The bill preview's captions for a statement's rows.
void presentAsStatement(BillPreviewDialog* preview, const QString& mappingName);

// Hooks the main window's importStatementAction.
StatementImportCommand* installStatementImport(MainWindow& window, DataModule& dm, IMessageBox& messages,
                                               IFileDialog& files);
