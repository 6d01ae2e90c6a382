#include "interchangeinstall.h"
#include "branchpage.h"

#include "datamodule.h"
#include "recordgrid.h"
#include "gridpages.h"
#include "mainwindow.h"
#include "fileimport.h"
#include "progressdialog.h"
#include "registry.h"

#include <QAction>
#include <QBrush>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace {

// In the order of TableFile::Kind.
const QStringList kFilters{QStringLiteral("Web网页 (*.htm)"), QStringLiteral("文本文件 (*.txt)"),
                           QStringLiteral("Excel文件 (*.xls)"), QStringLiteral("Excel 2007文件 (*.xlsx)")};

// The open and save dialogs: the four filters, the Excel 97-2003 one chosen at first.
FileDialogRequest fileRequest(const QString& title, QString* chosenFilter)
{
    FileDialogRequest r;
    r.title = title;
    r.filter = kFilters.join(QStringLiteral(";;"));
    r.filterChoice = kFilters.at(2);
    r.chosenFilter = chosenFilter;
    return r;
}

// The open dialog of an import: every kind the import reads, chosen at first,
// then the four kinds; it starts in the folder the last import read from.
FileDialogRequest importRequest(QString* chosenFilter)
{
    FileDialogRequest r = fileRequest(QStringLiteral("打开"), chosenFilter);
    const QString all = QStringLiteral("所有支持的文件 (*.htm *.html *.txt *.xls *.xlsx)");
    r.filter = all + QStringLiteral(";;") + r.filter;
    r.filterChoice = all;
    r.folder = Registry::importFolder();
    return r;
}

// The chosen filter decides the kind; a name without the kind's extension
// gets it appended ("data.xls" as a text file is "data.xls.txt"). Without a
// known filter the name's own extension decides, else the Excel kind.
QString settleName(const QString& chosen, const QString& filter, TableFile::Kind* kind)
{
    const int index = kFilters.indexOf(filter);
    if (index >= 0)
        *kind = TableFile::Kind(index + 1);
    else if (!TableFile::kindOfName(chosen, kind))
        *kind = TableFile::Kind::Xls;
    return TableFile::withExtension(chosen, *kind);
}

bool isLedger(Branch b) { return InterchangeCommands::kindOf(b) == ImportKind::Ledger; }

QString printTitle(Branch b)
{
    switch (InterchangeCommands::kindOf(b)) {
    case ImportKind::Ledger: return QStringLiteral("收 支 明 细");
    case ImportKind::Plan: return QStringLiteral("理 财 计 划");
    case ImportKind::Address: return QStringLiteral("通 讯 录");
    case ImportKind::Memo: return QStringLiteral("备 忘 录");
    case ImportKind::None: break;
    }
    return QString();
}

QList<int> shownColumns(RecordGrid* grid, bool ledger)
{
    QList<int> out;
    QHeaderView* h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical < 0 || h->isSectionHidden(logical))
            continue;
        if (ledger && grid->column(logical).field == QLatin1String("Included"))
            continue; // "统计" stays out of files and printouts
        out << logical;
    }
    return out;
}

} // namespace

ImportKind InterchangeCommands::kindOf(Branch b)
{
    switch (listPageOf(b)) {
    case BranchPage::Ledger: return ImportKind::Ledger;
    case BranchPage::Plan: return ImportKind::Plan;
    case BranchPage::AddressBook: return ImportKind::Address;
    case BranchPage::Favourites: return ImportKind::Memo;
    default: return ImportKind::None;
    }
}

InterchangeCommands::InterchangeCommands(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                                         IDesktop& desktop)
    : QObject(&window), frm_(window), dm_(dm), messages_(messages), files_(files), desktop_(desktop)
{
    showPreview = [](QPrintPreviewDialog* d) { d->exec(); };
    // The chart on screen, through the same preview as the lists (zoom, page set-up,
    // the printer or a PDF file chosen there), on a landscape page.
    printChart = [this](QWidget* chart) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setColorMode(QPrinter::Color);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPrintPreviewDialog dlg(&printer, &frm_);
        dlg.setWindowTitle(QStringLiteral("打印预览"));
        connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [chart](QPrinter* pr) {
            QPainter p;
            if (!p.begin(pr))
                return;
            const QRect page = pr->pageLayout().paintRectPixels(pr->resolution());
            const QSize size = chart->size().scaled(page.size(), Qt::KeepAspectRatio);
            p.scale(double(size.width()) / std::max(1, chart->width()), double(size.height()) / std::max(1, chart->height()));
            chart->render(&p);
        });
        if (showPreview)
            showPreview(&dlg);
    };
}

QString InterchangeCommands::logPath() const { return dm_.dataFolder() + QStringLiteral("Data/Import.log"); }

TableFile::Rows InterchangeCommands::gridRows(RecordGrid* grid, bool ledger, const TableFile::Step& step)
{
    TableFile::Rows rows;
    GridModel* m = grid->gridModel();
    const QList<int> cols = shownColumns(grid, ledger);
    QStringList titles;
    for (int c : cols)
        titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    rows << titles;
    const int count = m->rowCount();
    for (int r = 0; r < count; ++r) {
        if (step && !step())
            return {};
        QStringList row;
        for (int c : cols)
            row << m->displayText(r, c);
        rows << row;
    }
    if (ledger) {
        QStringList footer;
        for (int c : cols)
            footer << grid->footerText(grid->column(c).columnName());
        rows << footer;
    }
    return rows;
}

PrintTable InterchangeCommands::printTable(RecordGrid* grid, bool ledger, const QString& title, const QFont& font,
                                           const TableFile::Step& step)
{
    PrintTable t;
    t.title = title;
    t.font = font;
    TableFile::Rows rows = gridRows(grid, ledger, step);
    if (rows.isEmpty())
        return {}; // stopped
    t.headers = rows.takeFirst();
    t.rows = rows;
    const QList<int> columns = shownColumns(grid, ledger);
    for (int c : columns) {
        t.widths << grid->columnWidth(c);
        t.rightAligned << bool(grid->column(c).align & Qt::AlignRight);
    }
    // Printed in colour as the grid shows it: text colours, bold, row backgrounds
    // and the footer row (the last row of a ledger).
    GridModel* m = grid->gridModel();
    auto colourOf = [](const QVariant& v) {
        if (v.userType() == QMetaType::QColor)
            return v.value<QColor>();
        if (v.userType() == QMetaType::QBrush)
            return v.value<QBrush>().color();
        return QColor();
    };
    for (int r = 0; r < m->rowCount(); ++r) {
        if (step && !step())
            return {};
        QList<CellLook> row;
        for (int c : columns) {
            const QModelIndex i = m->index(r, c);
            CellLook look;
            look.text = colourOf(i.data(Qt::ForegroundRole));
            look.background = colourOf(i.data(Qt::BackgroundRole));
            const QVariant font = i.data(Qt::FontRole);
            look.bold = font.isValid() && font.value<QFont>().bold();
            row << look;
        }
        t.looks << row;
    }
    if (ledger) {
        QList<CellLook> footer;
        for (int c : columns) {
            CellLook look;
            look.text = grid->column(c).footerColor;
            look.bold = grid->column(c).footerBold;
            footer << look;
        }
        t.looks << footer;
    }
    return t;
}

// ---------------------------------------------------------------------------------
// Import

void InterchangeCommands::importRecords()
{
    dm_.clickSound();
    const ImportKind kind = kindOf(branchOf(frm_.branchCode()));
    if (kind == ImportKind::None) {
        // Nothing here takes rows: said before a file is chosen, and the last log stays.
        messages_.info(QStringLiteral("这一页没有可导入的内容。请先在左边选择一个帐户、收支类型、"
                                      "理财计划、通讯录或收藏夹，再导入。"));
        return;
    }
    QString filter;
    const QString chosen = files_.openFile(importRequest(&filter));
    if (chosen.isEmpty())
        return;
    TableFile::Kind fileKind;
    const QString path = settleName(chosen, filter, &fileKind);
    if (!QFileInfo(path).isFile()) {
        messages_.error(QStringLiteral("导入文件不存在！"));
        return;
    }
    Registry::setImportFolder(QFileInfo(path).absolutePath());
    ImportLog log;
    log.start();
    const QString logFile = logPath();
    FileImport file(dm_, kind);
    if (!file.open(path, fileKind)) {
        // No row was read: the log of the last import stays as it was.
        messages_.error(Importer::formatError(kind));
        return;
    }
    Importer::Outcome o;
    {
        ProgressDialog progress(&dm_, &frm_);
        progress.setWindowTitle(QStringLiteral("正在导入数据..."));
        progress.setMaximum(file.rowEstimate());
        progress.setCancellable(true);
        progress.show();
        o = file.run(log, [&progress] {
            progress.step();
            return !progress.wasCancelled();
        });
    }
    lastOutcome = o;
    if (o.cancelled) {
        // Nothing was imported: no log either, everything stays as it was.
        messages_.info(QStringLiteral("导入已取消，数据未作任何改动。"));
        return;
    }
    bool logWritten = false;
    if (o.imported + o.skipped + o.refused > 0) { // a file of no rows leaves the last log alone
        log.finish(o.imported, o.skipped, o.refused);
        logWritten = log.save(logFile);
        if (!logWritten)
            messages_.error(QStringLiteral("无法写入导入日志文件 %1，请检查磁盘空间和文件夹的写入权限。")
                                .arg(QDir::toNativeSeparators(logFile)));
    }
    if (o.rolledBack)
        messages_.error(QStringLiteral("导入过程中出错，此次导入已全部撤消，数据未作任何改动！"));
    refreshAfterImport(kind, o);
    dm_.doneSound();
    o.summary.show(messages_, desktop_, logFile, logWritten);
}

void InterchangeCommands::refreshAfterImport(ImportKind k, const Importer::Outcome& o)
{
    if (!o.createdTypes.isEmpty()) {
        // New accounts, categories and groups appear in the tree.
        const QString current = frm_.currentTypeId();
        frm_.buildTree();
        frm_.selectNode(current);
    }
    auto reopen = [this](RecordSet* rs) {
        if (rs && rs->isOpen())
            dm_.refresh(rs);
    };
    switch (k) {
    case ImportKind::Ledger:
        reopen(dm_.accounts);
        reopen(dm_.categoryChoices);
        frm_.listRefresh();
        frm_.refreshBalances();
        break;
    case ImportKind::Plan:
        frm_.listRefresh(); // recalculates the plan
        reopen(dm_.plan);
        break;
    case ImportKind::Address:
        reopen(dm_.addressGroups);
        reopen(dm_.addressBook);
        frm_.listRefresh();
        break;
    case ImportKind::Memo:
        reopen(dm_.favouriteGroups);
        reopen(dm_.favourites);
        frm_.listRefresh();
        break;
    case ImportKind::None:
        break;
    }
}

// ---------------------------------------------------------------------------------
// Export

void InterchangeCommands::exportRecords()
{
    dm_.clickSound();
    const Branch b = branchOf(frm_.branchCode());
    RecordGrid* grid = frm_.gridPages() ? frm_.gridPages()->gridOf(b) : nullptr;
    if (!grid || kindOf(b) == ImportKind::None)
        return;
    QString filter;
    const QString chosen = files_.saveFile(fileRequest(QStringLiteral("保存为"), &filter));
    if (chosen.isEmpty())
        return;
    TableFile::Kind kind;
    const QString path = settleName(chosen, filter, &kind);
    if (QFileInfo::exists(path)
        && !messages_.confirm(QStringLiteral("重要提示"), QStringLiteral("文件已存在，是否覆盖？"), MsgIcon::Question))
        return;
    bool written = false, cancelled = false;
    {
        ProgressDialog progress(&dm_, &frm_);
        progress.setWindowTitle(QStringLiteral("正在导出数据..."));
        // Every row is read from the grid, then written.
        const int shown = grid->gridModel()->rowCount();
        progress.setMaximum(2 * (shown + 2));
        progress.setCancellable(true);
        progress.show();
        const TableFile::Step step = [&progress] {
            progress.step();
            return !progress.wasCancelled();
        };
        const TableFile::Rows rows = gridRows(grid, isLedger(b), step);
        cancelled = progress.wasCancelled();
        if (!cancelled && kind == TableFile::Kind::Xls && rows.size() > 65536) {
            progress.hide();
            messages_.error(QStringLiteral("导出失败，Excel文件最多只能容纳65536行，请改为导出网页或文本文件！"));
            return;
        }
        // A workbook's columns as wide as the grid's, in the same order.
        TableFile::PixelWidths widths;
        for (int c : shownColumns(grid, isLedger(b)))
            widths << grid->columnWidth(c);
        // A stopped write leaves no file: the old one, if any, stays as it was.
        if (!cancelled)
            written = TableFile::write(path, kind, rows, nullptr, step, widths);
        cancelled = progress.wasCancelled();
    }
    if (cancelled)
        return;
    if (!written) {
        messages_.error(QStringLiteral("导出失败，请检查导出文件是否正在被另一个程序使用！"));
        return;
    }
    dm_.doneSound();
}

// ---------------------------------------------------------------------------------
// Print

void InterchangeCommands::previewGrid(RecordGrid* grid, bool ledger, const QString& title)
{
    QFont font = frm_.chosenFont();
    if (font.family().isEmpty())
        font = QFont(QStringLiteral("宋体"));
    const QString preparing = QStringLiteral("正在准备打印预览...");
    std::unique_ptr<ProgressDialog> progress;
    auto showProgress = [this, &progress](QWidget* parent, const QString& caption, int maximum, bool cancellable) {
        progress = std::make_unique<ProgressDialog>(&dm_, parent);
        progress->setWindowTitle(caption);
        progress->setMaximum(maximum);
        progress->setCancellable(cancellable);
        progress->show();
    };
    const GridPrint::Step step = [&progress] {
        progress->step();
        return !progress->wasCancelled();
    };

    // One progress window from the first row read to the preview on the
    // screen: every row is read (its text, then its look), laid out on the
    // pages and painted. Until the preview shows, 取消 changes nothing.
    const int shown = grid->gridModel()->rowCount();
    const int printed = shown + (ledger ? 1 : 0); // and the ledger's footer row
    showProgress(&frm_, preparing, 2 * shown + 2 * printed, true);
    const PrintTable table = printTable(grid, ledger, title, font, step);
    QPrinter printer(QPrinter::HighResolution);
    printer.setColorMode(QPrinter::Color);
    // Laid out once for the pages as they are set up; the preview paints
    // from it, and so does printing unless the page set-up was changed.
    PrintLayout layout;
    if (progress->wasCancelled() || !GridPrint::layOut(table, &printer, printer.resolution(), &layout, step))
        return;

    QPrintPreviewDialog dlg(&printer, &frm_);
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter* pr) {
        // The preview records the pages; pages sent to a printer cannot be
        // called back half-way, so printing offers no 取消.
        const bool toPreview = pr->paintEngine() && pr->paintEngine()->type() == QPaintEngine::Picture;
        const bool laidOut = layout.fits(pr, pr->resolution());
        if (!progress) // another page set-up chosen in the preview, or printing from it
            showProgress(&dlg, toPreview ? preparing : QStringLiteral("正在打印..."), (laidOut ? 0 : printed) + printed,
                         toPreview);
        else
            progress->setCancellable(toPreview);
        QPainter p;
        if ((laidOut || GridPrint::layOut(table, pr, pr->resolution(), &layout, step)) && p.begin(pr)) {
            GridPrint::paint(table, layout, pr, &p, step);
            p.end();
        }
        const bool cancelled = progress->wasCancelled();
        progress.reset();
        if (cancelled) {
            // A preview missing some of its pages is not shown: it closes as
            // soon as it opens, and is never drawn when it was not yet there.
            if (!dlg.isVisible())
                dlg.setAttribute(Qt::WA_DontShowOnScreen);
            QMetaObject::invokeMethod(&dlg, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    if (showPreview)
        showPreview(&dlg);
}

void InterchangeCommands::printRecords()
{
    dm_.clickSound();
    const Branch b = branchOf(frm_.branchCode());
    RecordGrid* grid = frm_.gridPages() ? frm_.gridPages()->gridOf(b) : nullptr;
    if (kindOf(b) == ImportKind::None)
        return;
    if (isLedger(b)) {
        // The active tab's position among the visible tabs: 0 the list,
        // 1 to 3 the income / expense chart, the category pie and the
        // balance chart.
        QTabWidget* tabs = frm_.statisticsTabs();
        int position = 0;
        if (tabs && tabs->currentIndex() >= 0) {
            for (int i = 0; i < tabs->currentIndex(); ++i)
                if (tabs->isTabVisible(i))
                    ++position;
        }
        if (position == 0) {
            if (grid)
                previewGrid(grid, true, printTitle(b));
        } else if (position <= 3 && tabs) {
            // Chosen by position, wherever these charts sit among the tabs.
            static const char* const printedCharts[] = {"incomeExpenseChart", "categoryPieChart", "balanceChart"};
            QWidget* chart = tabs->findChild<QWidget*>(QLatin1String(printedCharts[position - 1]));
            if (chart && printChart)
                printChart(chart);
        }
        return;
    }
    if (grid)
        previewGrid(grid, false, printTitle(b));
}

InterchangeCommands* installInterchange(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                                        IDesktop& desktop)
{
    auto* c = new InterchangeCommands(window, dm, messages, files, desktop);
    window.setCommand(QStringLiteral("import"), [c] { c->importRecords(); });
    window.setCommand(QStringLiteral("export"), [c] { c->exportRecords(); });
    window.setCommand(QStringLiteral("print"), [c] { c->printRecords(); });
    return c;
}
