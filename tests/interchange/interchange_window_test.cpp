// The commands in the main window: export of the shown list to the three
// file kinds and their import back (the same entries and balances), the
// refusals that change nothing, and the print preview.
#include "../mainwindow/mainfixture.h"

#include "recordgrid.h"
#include "gridpages.h"
#include "gridprint.h"
#include "interchangeinstall.h"
#include "progressdialog.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include "qtfiledialog.h"
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QStringList L(const QString& date, const QString& cat, const QString& note, const QString& in, const QString& out,
              const QString& acct, const QString& rel = QString())
{
    return {date, cat, note, in, out, acct, QString(), rel};
}

// With ZELKO_SHOT_DIR set, the windows the tests reach are kept as pictures there.
void saveShot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZELKO_SHOT_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        w->grab().save(folder + QLatin1Char('/') + name);
}

class InterchangeWindow : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        dm->settings().setLedgerRange(6); // the ledger shows every entry
        QDir().mkpath(folder.path(QStringLiteral("Sound")));
        for (const char* wav : {"Sound/push.wav", "Sound/done.wav"}) {
            QFile f(folder.path(QString::fromLatin1(wav)));
            f.open(QIODevice::WriteOnly);
        }
    }
    // A ledger with a transfer pair, made through the import rules.
    void seedLedger()
    {
        TableFile::Rows rows{Importer::titles(ImportKind::Ledger),
                             L(QStringLiteral("2026-3-2"), QStringLiteral("工资"), QStringLiteral("三月"), QStringLiteral("8,000.00"), {}, QStringLiteral("工资卡")),
                             L(QStringLiteral("2026-3-3"), QStringLiteral("转出"), QStringLiteral("取现"), {}, QStringLiteral("500.00"), QStringLiteral("工资卡"), QStringLiteral("现金")),
                             L(QStringLiteral("2026-3-4"), QStringLiteral("伙食"), QStringLiteral("<午饭> & \"茶\""), {}, QStringLiteral("12.50"), QStringLiteral("现金")),
                             L(QStringLiteral("2026-3-5"), QStringLiteral("伙食"), QStringLiteral("50%的'折扣'"), {}, QStringLiteral("3"), QStringLiteral("现金"))};
        ASSERT_TRUE(Importer::recognise(ImportKind::Ledger, &rows));
        ImportLog log;
        Importer imp(*dm);
        ASSERT_EQ(imp.run(ImportKind::Ledger, rows, log).imported, 4);
    }
    InterchangeCommands* openWindow()
    {
        open();
        commands = installInterchange(*win, *dm, folder.messages, files, desktop);
        commands->showPreview = [](QPrintPreviewDialog*) {};
        return commands;
    }
    QStringList ledgerSnapshot()
    {
        dm->query(QStringLiteral("SELECT ActDate, InAmount, OutAmount, TypeID, TypeID2, Mark, Balance, RelateTypeID, "
                                 "Included, AbsAmount FROM AC_List WHERE UserID = 1 ORDER BY TypeID, ActDate, TypeID2"));
        QStringList out;
        for (const QVariantList& r : dm->lastResult().rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        dm->query(QStringLiteral("SELECT TypeID, Balance FROM AC_Type WHERE UserID = 1 ORDER BY TypeID"));
        for (const QVariantList& r : dm->lastResult().rows)
            out << r.at(0).toString() + QLatin1Char('=') + r.at(1).toString();
        return out;
    }
    // What a timer set before a command saw of its progress window while the
    // command worked; it may press 取消, or keep a picture of the window.
    struct SeenProgress {
        int fired = 0;
        bool visible = false;
        QString title;
        int maximum = -1;
        int position = -1;
        QString text;
        bool cancelOffered = false;
    };
    void watchProgress(SeenProgress* seen, bool pressCancel, const QString& shot = QString())
    {
        QTimer::singleShot(0, win.get(), [this, seen, pressCancel, shot] {
            ++seen->fired;
            auto* dlg = win->findChild<ProgressDialog*>();
            if (!dlg)
                return;
            seen->visible = dlg->isVisible();
            seen->title = dlg->windowTitle();
            seen->maximum = dlg->progressBar->maximum();
            seen->position = dlg->position();
            seen->text = dlg->progressBar->text();
            seen->cancelOffered = dlg->cancelButton->isVisible() && !dlg->closeButton->isVisible();
            if (pressCancel)
                QTest::mouseClick(dlg->cancelButton, Qt::LeftButton);
            else if (!shot.isEmpty())
                saveShot(dlg, shot);
        });
    }
    void clearLedger()
    {
        ASSERT_TRUE(dm->exec(QStringLiteral("DELETE FROM AC_List")));
        ASSERT_TRUE(dm->exec(QStringLiteral("UPDATE AC_Type SET Balance = 0")));
    }
    QString readLog()
    {
        QFile f(commands->logPath());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir dir;
    InterchangeCommands* commands = nullptr;
};

} // namespace

TEST_F(InterchangeWindow, LedgerExportsToEveryKindAndImportsBackToTheSameEntries)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    RecordGrid* grid = win->gridPages()->ledgerGrid;
    ASSERT_EQ(grid->model()->rowCount(), 5);
    const QStringList before = ledgerSnapshot();

    // Typed name, chosen filter, the file written.
    struct Case { QString typed, filter, written; };
    const QList<Case> cases{
        {QStringLiteral("led.htm"), QStringLiteral("Web网页 (*.htm)"), QStringLiteral("led.htm")},
        {QStringLiteral("led"), QStringLiteral("文本文件 (*.txt)"), QStringLiteral("led.txt")},
        {QStringLiteral("led.htm"), QString(), QStringLiteral("led.htm.xls")}, // the Excel filter is chosen at first
        {QStringLiteral("led"), QStringLiteral("Excel 2007文件 (*.xlsx)"), QStringLiteral("led.xlsx")},
    };
    for (const Case& c : cases) {
        files.nextPath = dir.filePath(c.typed);
        files.nextFilter = c.filter;
        win->action(QStringLiteral("export"))->trigger();
        const QString name = c.typed;
        const QString path = dir.filePath(c.written);
        EXPECT_EQ(files.requests.last().filter,
                  QStringLiteral("Web网页 (*.htm);;文本文件 (*.txt);;Excel文件 (*.xls);;Excel 2007文件 (*.xlsx)"));
        TableFile::Kind kind;
        ASSERT_TRUE(TableFile::kindOfName(path, &kind)) << path.toStdString();
        TableFile::Rows rows;
        ASSERT_TRUE(TableFile::read(path, kind, &rows)) << path.toStdString();
        ASSERT_EQ(rows.size(), 7); // titles, five entries, the totals
        EXPECT_EQ(rows.first(), Importer::titles(ImportKind::Ledger));
        EXPECT_EQ(rows.last().first(), QStringLiteral("合计"));
        EXPECT_EQ(files.requests.last().title, QStringLiteral("保存为"));
        ASSERT_FALSE(folder.sound.played.isEmpty());
        EXPECT_TRUE(folder.sound.played.last().endsWith(QStringLiteral("Sound/done.wav")));

        clearLedger();
        win->listRefresh();
        desktop.opened.clear();
        folder.messages.clear();
        folder.messages.answerNext(MsgAnswer::OpenLog);
        files.nextPath = path;
        files.nextFilter.clear();
        if (kind != TableFile::Kind::Xls)
            files.nextFilter = c.filter;
        win->action(QStringLiteral("import"))->trigger();
        const FileDialogRequest& asked = files.requests.last();
        EXPECT_EQ(asked.title, QStringLiteral("打开"));
        // Every kind it reads, chosen at first; it starts where the last import read.
        const QString all = QStringLiteral("所有支持的文件 (*.htm *.html *.txt *.xls *.xlsx)");
        EXPECT_EQ(asked.filter, all + QStringLiteral(";;Web网页 (*.htm);;文本文件 (*.txt);;Excel文件 (*.xls);;"
                                                     "Excel 2007文件 (*.xlsx)"));
        EXPECT_EQ(asked.filterChoice, all);
        if (&c != &cases.first())
            EXPECT_EQ(QFileInfo(asked.folder), QFileInfo(dir.path()));
        EXPECT_TRUE(QFileInfo(asked.folder).isDir());
        EXPECT_EQ(ledgerSnapshot(), before) << name.toStdString();
        EXPECT_EQ(commands->lastOutcome.imported, 5);
        EXPECT_EQ(commands->lastOutcome.refused, 0);
        // The window says what was booked; 查看日志 opens the log.
        ASSERT_EQ(folder.messages.count(), 1);
        EXPECT_EQ(folder.messages.last().title, QStringLiteral("导入结果"));
        EXPECT_EQ(folder.messages.last().icon, MsgIcon::Information);
        EXPECT_EQ(folder.messages.last().buttons, MsgButtons::OkOpenLog);
        EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("导入完成：记帐 5 行。\n")))
            << folder.messages.last().text.toStdString();
        ASSERT_EQ(desktop.opened.size(), 1);
        EXPECT_TRUE(desktop.opened.first().endsWith(QStringLiteral("Data/Import.log")));
        EXPECT_TRUE(readLog().endsWith(QStringLiteral("\n      导入成功：  5\n      导入失败：  0\n")));
        EXPECT_EQ(grid->model()->rowCount(), 5); // the list shows them again
    }
    saveShot(grid, QStringLiteral("ledger_after_import.png"));
}

TEST_F(InterchangeWindow, OverwriteQuestionAndWriteFailure)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    files.nextPath = path;
    folder.messages.answerNext(MsgAnswer::Cancel);
    folder.sound.played.clear();
    win->action(QStringLiteral("export"))->trigger();
    EXPECT_EQ(folder.sound.played.size(), 1); // the click, no done sound
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("重要提示"));
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("文件已存在，是否覆盖？"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    f.close();

    files.nextPath = dir.filePath(QStringLiteral("no/such/folder/x.xls"));
    win->action(QStringLiteral("export"))->trigger();
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("错误"));
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("导出失败，请检查导出文件是否正在被另一个程序使用！"));
}

TEST_F(InterchangeWindow, WrongFilesChangeNothing)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    const QStringList before = ledgerSnapshot();
    {
        QFile last(commands->logPath());
        ASSERT_TRUE(last.open(QIODevice::WriteOnly));
        last.write("上次导入的日志\n");
    }

    // The text filter with the name plan.xls looks for plan.xls.txt.
    ASSERT_TRUE(TableFile::write(dir.filePath(QStringLiteral("plan.xls")), TableFile::Kind::Xls,
                                 {Importer::titles(ImportKind::Ledger)}));
    files.nextPath = dir.filePath(QStringLiteral("plan.xls"));
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");
    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("导入文件不存在！"));
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("错误"));

    // A plan file, a picture named .xls, a page without a table.
    const QString plan = dir.filePath(QStringLiteral("plan.txt"));
    ASSERT_TRUE(TableFile::write(plan, TableFile::Kind::Text, {Importer::titles(ImportKind::Plan)}));
    const QString fake = dir.filePath(QStringLiteral("fake.xls"));
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    for (const auto& [p, bytes] : {std::pair{fake, QByteArray("\x89PNG\r\n\x1a\n....")},
                                   std::pair{page, QByteArray("<html><body>没有表格</body></html>")}}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    for (const QString& p : {plan, fake, page}) {
        folder.messages.clear();
        files.nextPath = p;
        files.nextFilter = p.endsWith(QLatin1String(".txt")) ? QStringLiteral("文本文件 (*.txt)")
                           : p.endsWith(QLatin1String(".htm")) ? QStringLiteral("Web网页 (*.htm)")
                                                                : QStringLiteral("Excel文件 (*.xls)");
        win->action(QStringLiteral("import"))->trigger();
        ASSERT_EQ(folder.messages.count(), 1) << p.toStdString();
        EXPECT_EQ(folder.messages.last().title, QStringLiteral("错误"));
        EXPECT_EQ(folder.messages.last().text, QStringLiteral("数据格式错误，请检查导入文件是否收支记录！"));
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Nothing was read: the last import's log stays as it was.
    EXPECT_EQ(readLog(), QStringLiteral("上次导入的日志\n"));
    EXPECT_EQ(ledgerSnapshot(), before);

    // A file of titles only books nothing and leaves the log alone too.
    const QString titlesOnly = dir.filePath(QStringLiteral("titles.txt"));
    ASSERT_TRUE(TableFile::write(titlesOnly, TableFile::Kind::Text, {Importer::titles(ImportKind::Ledger)}));
    folder.messages.clear();
    files.nextPath = titlesOnly;
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");
    win->action(QStringLiteral("import"))->trigger();
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("导入完成：记帐 0 行。"));
    EXPECT_EQ(folder.messages.last().buttons, MsgButtons::Ok);
    EXPECT_EQ(readLog(), QStringLiteral("上次导入的日志\n"));

    // A page that takes no import says so before a file is chosen.
    select(QStringLiteral("7"));
    const int asked = files.requests.size();
    folder.messages.clear();
    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(files.requests.size(), asked);
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("这一页没有可导入的内容。")));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(readLog(), QStringLiteral("上次导入的日志\n"));
    EXPECT_EQ(ledgerSnapshot(), before);
}

TEST_F(InterchangeWindow, AddressBookRoundTripRefusesEveryRowAsDuplicate)
{
    seedCatalogue();
    ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_Address VALUES (1, '李四', '501', '123', '1001', 'a@b.c', NULL, "
                                        "'1990-1-1', 'O''Hara路', NULL, NULL, '备注', 1)")));
    ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_Address VALUES (2, '王五', '501', NULL, NULL, NULL, NULL, "
                                        "NULL, NULL, NULL, NULL, NULL, 1)")));
    openWindow();
    select(QStringLiteral("5"));
    files.nextFilter = QStringLiteral("Web网页 (*.htm)");
    files.nextPath = dir.filePath(QStringLiteral("addr.htm"));
    win->action(QStringLiteral("export"))->trigger();
    TableFile::Rows rows;
    ASSERT_TRUE(TableFile::read(files.nextPath, TableFile::Kind::Html, &rows));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.first(), Importer::titles(ImportKind::Address));

    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(commands->lastOutcome.skipped, 2);
    EXPECT_EQ(commands->lastOutcome.refused, 0);
    EXPECT_EQ(commands->lastOutcome.imported, 0);
    EXPECT_EQ(readLog().count(QStringLiteral("重复记录")), 2);
    // Said on screen, not only in the log.
    EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("导入完成：记帐 0 行；跳过 2 行（重复记录 2 行）。")))
        << folder.messages.last().text.toStdString();

    // Into a new group: the group appears in the tree.
    rows[1][1] = QStringLiteral("球友");
    rows.removeLast();
    const QString edited = dir.filePath(QStringLiteral("addr2.txt"));
    ASSERT_TRUE(TableFile::write(edited, TableFile::Kind::Text, rows));
    files.nextPath = edited;
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");
    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(commands->lastOutcome.imported, 1);
    const QString group = scalar(QStringLiteral("SELECT TypeID FROM AC_Type WHERE TypeName = '球友'"));
    ASSERT_FALSE(group.isEmpty());
    EXPECT_NE(node(group), nullptr);
    EXPECT_EQ(win->currentTypeId(), QStringLiteral("5"));
}

TEST_F(InterchangeWindow, PrintPreviewAndPdf)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    int previews = 0;
    commands->showPreview = [&](QPrintPreviewDialog* d) {
        ++previews;
        d->resize(1000, 760);
        d->show();
        QCoreApplication::processEvents();
        saveShot(d, QStringLiteral("print_preview_ledger.png"));
        d->close();
    };
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_EQ(previews, 1);

    // The same table rendered into a PDF: title, rows, page numbers.
    const PrintTable t = InterchangeCommands::printTable(win->gridPages()->ledgerGrid, true,
                                                         QStringLiteral("收 支 明 细"), QFont(QStringLiteral("宋体")));
    EXPECT_EQ(t.headers, Importer::titles(ImportKind::Ledger));
    EXPECT_EQ(t.rows.size(), 6);
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintTable many = t;
    for (int i = 0; i < 200; ++i)
        many.rows << t.rows.first();
    int pages = 0;
    {
        QPainter p(&printer);
        pages = GridPrint::paint(many, &printer, &p, printer.resolution());
    }
    EXPECT_GT(pages, 1);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(GridPrint::pageText(2, 5), QStringLiteral("第2页/共5页"));
    // The layout is worked out once for a page set-up; stopped, it is not kept.
    PrintLayout layout;
    int rowsLaidOut = 0;
    EXPECT_FALSE(GridPrint::layOut(many, &printer, printer.resolution(), &layout, [&] { return ++rowsLaidOut < 3; }));
    EXPECT_EQ(layout.pages(), 0);
    ASSERT_TRUE(GridPrint::layOut(many, &printer, printer.resolution(), &layout));
    EXPECT_EQ(layout.pages(), pages);
    EXPECT_TRUE(layout.fits(&printer, printer.resolution()));
    EXPECT_FALSE(layout.fits(&printer, 300));
    printer.setPageOrientation(QPageLayout::Landscape);
    EXPECT_FALSE(layout.fits(&printer, printer.resolution()));

    // Pages that print nothing.
    select(QStringLiteral("7"));
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_EQ(previews, 1);
    select(QStringLiteral("6"));
    commands->showPreview = [&](QPrintPreviewDialog* d) {
        ++previews;
        d->resize(900, 600);
        d->show();
        QCoreApplication::processEvents();
        saveShot(d, QStringLiteral("print_preview_memo.png"));
    };
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_EQ(previews, 2);
}

TEST_F(InterchangeWindow, LedgerPrintGoesByTheActiveTabsPositionAmongVisibleTabs)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("101"));
    QTabWidget* tabs = win->statisticsTabs();
    while (tabs->count())
        tabs->removeTab(0);
    QStringList names{QStringLiteral("收支变化"), QStringLiteral("分类统计"), QStringLiteral("家庭成员"),
                      QStringLiteral("盈余统计"), QStringLiteral("余额变化")};
    // The charts of the five tabs in this order.
    const QStringList charts{QStringLiteral("incomeExpenseChart"), QStringLiteral("categoryPieChart"),
                             QStringLiteral("familyChart"), QStringLiteral("surplusChart"),
                             QStringLiteral("balanceChart")};
    QList<QWidget*> pages;
    for (int i = 0; i < names.size(); ++i) {
        auto* w = new QWidget;
        auto* chart = new QWidget(w);
        chart->setObjectName(charts.at(i));
        pages << chart;
        tabs->addTab(w, names.at(i));
    }
    tabs->setTabVisible(2, false); // a hidden tab does not count
    QList<QWidget*> printed;
    int previews = 0;
    commands->printChart = [&](QWidget* w) { printed << w; };
    commands->showPreview = [&](QPrintPreviewDialog*) { ++previews; };
    struct Case { int tab; int previews; QWidget* chart; };
    // Tab 2 is hidden: tab 1 is position 1 (income / expense chart), tab 3
    // position 2 (category pie), tab 4 position 3 (balance chart).
    const QList<Case> cases{{0, 1, nullptr}, {1, 0, pages[0]}, {3, 0, pages[1]}, {4, 0, pages[4]}};
    for (const Case& c : cases) {
        printed.clear();
        previews = 0;
        tabs->setCurrentIndex(c.tab);
        win->action(QStringLiteral("print"))->trigger();
        EXPECT_EQ(previews, c.previews) << c.tab;
        if (c.chart)
            EXPECT_EQ(printed, QList<QWidget*>{c.chart}) << c.tab;
        else
            EXPECT_TRUE(printed.isEmpty());
    }
    // Position 4 (the fifth visible tab) prints nothing.
    tabs->setTabVisible(2, true);
    printed.clear();
    tabs->setCurrentIndex(4);
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_TRUE(printed.isEmpty());
}

TEST(InterchangeFileDialog, TheQtDialogStartsOnTheGivenFilterAndReportsTheChosenOne)
{
    QTemporaryDir dir;
    QString initial;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            initial = d->selectedNameFilter();
            d->selectNameFilter(QStringLiteral("文本文件 (*.txt)"));
            d->selectFile(dir.filePath(QStringLiteral("report")));
            QMetaObject::invokeMethod(d, "accept");
        }
    });
    QtFileDialog files;
    QString chosen;
    FileDialogRequest r;
    r.title = QStringLiteral("保存为");
    r.folder = dir.path();
    r.filter = QStringLiteral("Web网页 (*.htm);;文本文件 (*.txt);;Excel文件 (*.xls)");
    r.filterChoice = QStringLiteral("Excel文件 (*.xls)");
    r.chosenFilter = &chosen;
    const QString path = files.saveFile(r);
    EXPECT_EQ(initial, QStringLiteral("Excel文件 (*.xls)"));
    EXPECT_EQ(chosen, QStringLiteral("文本文件 (*.txt)"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("report"))) << path.toStdString();
}

TEST_F(InterchangeWindow, PlanRoundTripAndEmptyFavourites)
{
    seedCatalogue();
    ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (1, '预计目标', '买房', 1000000, '2026-01-01', 6, 1000000, 1)")));
    ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (2, '现有资金', '', 0, NULL, 1, 0, 1)")));
    ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (3, '固定收入', '工资', 80000000, NULL, 6, 480000000, 1)")));
    openWindow();
    select(QStringLiteral("4"));
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");
    files.nextPath = dir.filePath(QStringLiteral("plan"));
    win->action(QStringLiteral("export"))->trigger();
    TableFile::Rows rows;
    ASSERT_TRUE(TableFile::read(dir.filePath(QStringLiteral("plan.txt")), TableFile::Kind::Text, &rows));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first(), Importer::titles(ImportKind::Plan));

    // The same plan again: target and funds are rewritten, the fixed row is a duplicate.
    files.nextPath = dir.filePath(QStringLiteral("plan.txt"));
    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(commands->lastOutcome.imported, 2) << readLog().toStdString();
    EXPECT_EQ(commands->lastOutcome.skipped, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_Plan WHERE UserID = 1")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Months || '/' || Total FROM AC_Plan WHERE ID = 3")),
              QStringLiteral("6/480000000"));
    EXPECT_EQ(win->gridPages()->planGrid->model()->rowCount(), 3);

    // An empty favourites list writes its title row only.
    select(QStringLiteral("6"));
    files.nextFilter = QStringLiteral("Excel文件 (*.xls)");
    files.nextPath = dir.filePath(QStringLiteral("memo.xls"));
    win->action(QStringLiteral("export"))->trigger();
    ASSERT_TRUE(TableFile::read(files.nextPath, TableFile::Kind::Xls, &rows));
    EXPECT_EQ(rows, TableFile::Rows{Importer::titles(ImportKind::Memo)});
}

TEST_F(InterchangeWindow, AMovedLedgerColumnFailsTheTitleCheck)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    RecordGrid* grid = win->gridPages()->ledgerGrid;
    grid->horizontalHeader()->moveSection(2, 4);
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");
    files.nextPath = dir.filePath(QStringLiteral("moved.txt"));
    win->action(QStringLiteral("export"))->trigger();
    TableFile::Rows rows;
    ASSERT_TRUE(TableFile::read(files.nextPath, TableFile::Kind::Text, &rows));
    EXPECT_NE(rows.first(), Importer::titles(ImportKind::Ledger));
    const QStringList before = ledgerSnapshot();
    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("数据格式错误，请检查导入文件是否收支记录！"));
    EXPECT_EQ(ledgerSnapshot(), before);
}

namespace {
// Pages of a PDF file as its page objects count them.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}
} // namespace

TEST_F(InterchangeWindow, ListsPrintInColourAndTheyAndChartsReachAPdfThroughThePreview)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    RecordGrid* grid = win->gridPages()->ledgerGrid;
    const PrintTable t = InterchangeCommands::printTable(grid, true, QStringLiteral("收 支 明 细"),
                                                         QFont(QStringLiteral("宋体")));
    // What the grid shows: the amounts green and red in bold, the footer row too.
    const int in = int(t.headers.indexOf(QStringLiteral("收入金额")));
    const int out = int(t.headers.indexOf(QStringLiteral("支出金额")));
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ASSERT_EQ(t.looks.size(), t.rows.size());
    EXPECT_EQ(t.looks.first().at(in).text, QColor(0, 128, 0));
    EXPECT_TRUE(t.looks.first().at(in).bold);
    EXPECT_EQ(t.looks.first().at(out).text, QColor(255, 0, 0));
    EXPECT_EQ(t.looks.last().at(out).text, QColor(255, 0, 0)); // the footer
    bool anyBackground = false;
    for (const QList<CellLook>& row : t.looks)
        for (const CellLook& c : row)
            anyBackground = anyBackground || c.background.isValid();
    EXPECT_TRUE(anyBackground);

    // The preview's printer set to a PDF file: a short list is one page.
    const QString listPdf = dir.filePath(QStringLiteral("list.pdf"));
    commands->showPreview = [&](QPrintPreviewDialog* d) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(listPdf);
        emit d->paintRequested(&pdf);
    };
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_EQ(pdfPages(listPdf), 1);

    // A printer that cannot start (a PDF file in a missing folder) gets no
    // painting at all: not every cell of every page on a painter that is not
    // active, each with its warning.
    static int painterWarnings;
    painterWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        painterWarnings += m.contains(QLatin1String("Painter not active"));
    });
    commands->showPreview = [&](QPrintPreviewDialog* d) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath(QStringLiteral("missing/list.pdf")));
        emit d->paintRequested(&pdf);
    };
    win->action(QStringLiteral("print"))->trigger();
    qInstallMessageHandler(previous);
    EXPECT_EQ(painterWarnings, 0);

    // A chart goes through the same preview, on one landscape page.
    const QString chartPdf = dir.filePath(QStringLiteral("chart.pdf"));
    commands->showPreview = [&](QPrintPreviewDialog* d) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(chartPdf);
        pdf.setPageOrientation(QPageLayout::Landscape);
        emit d->paintRequested(&pdf);
    };
    QLabel chart(QStringLiteral("收支变化"));
    chart.resize(400, 200);
    commands->printChart(&chart);
    EXPECT_EQ(pdfPages(chartPdf), 1);
}

TEST_F(InterchangeWindow, TheProgressWindowPaintsDuringAnImportAndItsCancelKeepsEverythingAsItWas)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    const QStringList before = ledgerSnapshot();
    TableFile::Rows rows{Importer::titles(ImportKind::Ledger)};
    for (int i = 0; i < 400; ++i)
        rows << L(QStringLiteral("2020-1-%1").arg(1 + i % 28), QStringLiteral("伙食"), QStringLiteral("第%1顿").arg(i), {},
                  QStringLiteral("1.50"), QStringLiteral("现金"));
    const QString path = dir.filePath(QStringLiteral("many.txt"));
    ASSERT_TRUE(TableFile::write(path, TableFile::Kind::Text, rows));
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");

    // A timer set before the import fires while it runs; the window it finds
    // shows the rows done of the rows to do, and offers 取消.
    SeenProgress cancelled;
    watchProgress(&cancelled, true);
    files.nextPath = path;
    desktop.opened.clear();
    QFile::remove(commands->logPath());
    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(cancelled.fired, 1);
    EXPECT_TRUE(cancelled.visible);
    EXPECT_TRUE(cancelled.cancelOffered);
    EXPECT_GE(cancelled.position, 1);
    EXPECT_EQ(cancelled.text, QStringLiteral("%1 / 400").arg(cancelled.position));
    EXPECT_TRUE(commands->lastOutcome.cancelled);
    EXPECT_EQ(ledgerSnapshot(), before);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(commands->logPath()));
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("导入已取消，数据未作任何改动。"));
    EXPECT_EQ(win->findChild<ProgressDialog*>(), nullptr);

    // Not cancelled, the same file imports whole.
    SeenProgress finished;
    watchProgress(&finished, false);
    win->action(QStringLiteral("import"))->trigger();
    EXPECT_EQ(finished.fired, 1);
    EXPECT_TRUE(finished.visible);
    EXPECT_EQ(commands->lastOutcome.imported, 400);
}

TEST_F(InterchangeWindow, ACancelledExportLeavesNoFileAndKeepsAnOldOne)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& filter : {QStringLiteral("Web网页 (*.htm)"), QStringLiteral("文本文件 (*.txt)"), QString()}) {
        QTimer::singleShot(0, win.get(), [this] {
            if (auto* dlg = win->findChild<ProgressDialog*>())
                QTest::mouseClick(dlg->cancelButton, Qt::LeftButton);
        });
        files.nextFilter = filter;
        files.nextPath = dir.filePath(QStringLiteral("stopped"));
        win->action(QStringLiteral("export"))->trigger();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
            << filter.toStdString();
    }
    // Over an existing file: the old file stays as it was.
    const QString old = dir.filePath(QStringLiteral("old.txt"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QTimer::singleShot(0, win.get(), [this] {
        if (auto* dlg = win->findChild<ProgressDialog*>())
            QTest::mouseClick(dlg->cancelButton, Qt::LeftButton);
    });
    files.nextFilter = QStringLiteral("文本文件 (*.txt)");
    files.nextPath = old;
    folder.messages.answerNext(MsgAnswer::Yes);
    win->action(QStringLiteral("export"))->trigger();
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    EXPECT_EQ(folder.messages.count(), 1); // the overwrite question only
}

namespace {
// Counts the times a window is put on the screen.
struct WindowExposures : QObject {
    explicit WindowExposures(QWidget* w) : window(w) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        exposed += e->type() == QEvent::Expose && o == window->windowHandle() && window->windowHandle()->isExposed();
        return false;
    }
    QWidget* window;
    int exposed = 0;
};
} // namespace

TEST_F(InterchangeWindow, PrintPreviewShowsItsProgressAndItsCancelShowsNoPreview)
{
    seedLedger();
    openWindow();
    select(QStringLiteral("1"));
    const QStringList before = ledgerSnapshot();
    const int shown = win->gridPages()->ledgerGrid->gridModel()->rowCount();
    const int printed = shown + 1; // and the footer row
    ASSERT_GT(shown, 0);

    // To its end: read and laid out before the preview opens, painted as it shows.
    SeenProgress whole, relaid;
    watchProgress(&whole, false, QStringLiteral("print_preview_progress.png"));
    int previews = 0, positionBeforePainting = -1, pages = 0;
    bool progressLeft = true;
    commands->showPreview = [&](QPrintPreviewDialog* d) {
        ++previews;
        if (auto* p = win->findChild<ProgressDialog*>())
            positionBeforePainting = p->position();
        d->show();
        pages = d->findChild<QPrintPreviewWidget*>()->pageCount();
        progressLeft = win->findChild<ProgressDialog*>() != nullptr;
        // Another page set-up is laid out again under a progress window of its own.
        watchProgress(&relaid, false);
        d->findChild<QPrintPreviewWidget*>()->setLandscapeOrientation();
        d->close();
    };
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_EQ(whole.fired, 1);
    EXPECT_TRUE(whole.visible);
    EXPECT_EQ(whole.title, QStringLiteral("正在准备打印预览..."));
    EXPECT_EQ(whole.maximum, 2 * shown + 2 * printed);
    EXPECT_TRUE(whole.cancelOffered);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(positionBeforePainting, 2 * shown + printed);
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(progressLeft);
    EXPECT_EQ(relaid.maximum, 2 * printed);
    EXPECT_TRUE(relaid.visible);

    // 取消 while the rows are read: no preview.
    SeenProgress stopped;
    watchProgress(&stopped, true);
    previews = 0;
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_EQ(stopped.fired, 1);
    EXPECT_TRUE(stopped.visible);
    EXPECT_EQ(previews, 0);

    // 取消 once the preview paints its pages: it closes at once, never drawn.
    int result = -1, exposed = -1;
    bool stuck = false;
    commands->showPreview = [&](QPrintPreviewDialog* d) {
        auto* p = win->findChild<ProgressDialog*>();
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(p->cancelButton, Qt::LeftButton);
        WindowExposures onScreen(d);
        QTimer::singleShot(3000, d, [&] {
            stuck = true;
            d->reject();
        });
        result = d->exec();
        exposed = onScreen.exposed;
    };
    win->action(QStringLiteral("print"))->trigger();
    EXPECT_FALSE(stuck);
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_EQ(exposed, 0);

    EXPECT_EQ(win->findChild<ProgressDialog*>(), nullptr);
    EXPECT_EQ(folder.messages.count(), 0);
    EXPECT_EQ(ledgerSnapshot(), before);
}
