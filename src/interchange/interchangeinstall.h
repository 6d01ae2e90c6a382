#pragma once
// The import, export and print commands of the main window ("导入...",
// "导出...", "打印...") working on the list of the current page.

#include "branch.h"
#include "gridprint.h"
#include "importer.h"
#include "tablefile.h"

#include <QObject>
#include <functional>

class RecordGrid;
class IDesktop;
class IFileDialog;
class IMessageBox;
class QPrinter;
class QPrintPreviewDialog;
class DataModule;
class MainWindow;

class InterchangeCommands : public QObject {
    Q_OBJECT
public:
    InterchangeCommands(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                        IDesktop& desktop);

    void importRecords();
    void exportRecords();
    void printRecords();

    // The kind of data the list of a branch takes and gives; None for a
    // branch without a list.
    static ImportKind kindOf(Branch b);

    // The list of a grid as it shows it: titles of the visible columns in
    // their order, one row per record, and for the ledger its footer row.
    // The ledger's "统计" column is left out.
    // step runs once per row; false stops (the rows are then empty).
    static TableFile::Rows gridRows(RecordGrid* grid, bool ledger, const TableFile::Step& step = {});
    // The same list for printing, with the colours and bold cells the grid
    // shows. step runs twice per row (its text, then its look); false stops
    // (the table is then empty).
    static PrintTable printTable(RecordGrid* grid, bool ledger, const QString& title, const QFont& font,
                                 const TableFile::Step& step = {});

    QString logPath() const;

    // Shows the print preview (default: exec()); tests look at it and close it.
    // Its pages are painted when it first shows, under the progress window.
    std::function<void(QPrintPreviewDialog*)> showPreview;
    // Prints a chart widget on the default printer (tests print to a PDF file).
    std::function<void(QWidget*)> printChart;
    // The last import's result.
    Importer::Outcome lastOutcome;

private:
    void refreshAfterImport(ImportKind k, const Importer::Outcome& o);
    void previewGrid(RecordGrid* grid, bool ledger, const QString& title);

    MainWindow& frm_;
    DataModule& dm_;
    IMessageBox& messages_;
    IFileDialog& files_;
    IDesktop& desktop_;
};

// Hooks importAction, exportAction and printAction of the main window.
InterchangeCommands* installInterchange(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                                        IDesktop& desktop);
