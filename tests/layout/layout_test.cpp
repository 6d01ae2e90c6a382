// Every window at 9, 12 and 16 pt, the main window at 1024x768: no label,
// button, tool button, title, tab, header or amount and date cell has its text cut.
#include "layoutfixture.h"

#include "aboutbox.h"
#include "accountdetailsdialog.h"
#include "addcategorydialog.h"
#include "addgroupdialog.h"
#include "calendarinstall.h"
#include "chartsinstall.h"
#include "clippedtext.h"
#include "clock.h"
#include "gridpages.h"
#include "ledgersearchdialog.h"
#include "addresssearchdialog.h"
#include "favouritessearchdialog.h"
#include "optionsdialog.h"
#include "progressdialog.h"
#include "remindersinstall.h"
#include "toolbarbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

class Layout : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        seedCatalogue();
        // Wide values: the longest dates, balances in the millions.
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_List VALUES (?, ?, ?, ?, '101', ?, '工资和奖金', ?, NULL, 1, 1, ?)"),
                                 {i + 1, QDate(2026, 12, 1 + i * 2).toString(Qt::ISODate), i % 2 ? 0 : 123456780000LL,
                                  i % 2 ? 98765430000LL : 0, i % 2 ? QStringLiteral("201") : QStringLiteral("301"),
                                  -987654321000LL + i, 123456780000LL}));
        dm->exec(QStringLiteral("UPDATE AC_Type SET Balance = -987654321000 WHERE TypeID = '101'"));
        dm->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (1, '预计目标', '', 0, '2026-01-01', 12, 0, 1)"));
        dm->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (2, '现有资金', '', 0, NULL, 1, 0, 1)"));
        dm->settings().setToolbarShown(true);
        dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (1, '2026-12-28', '交物业费', 3, 1, '2026-12-28', 1)"));
    }
    void openWhole()
    {
        open();
        win->execDialog = [](QDialog*) { return int(QDialog::Rejected); };
        installCharts(*win, *dm, folder.messages, files, desktop);
        installCalendar(*win, *dm, folder.messages, files, desktop);
        installReminders(*win, *dm, folder.messages, files, desktop);
        win->applyFont(font);
        win->showNormal();
        win->resize(1024, 768);
        settle();
    }
};

TEST_P(Layout, MainWindowPagesAt1024x768)
{
    openWhole();
    const struct {
        const char* node;
        const char* page;
    } pages[] = {{"101", "ledger"}, {"1", "funds"}, {"4", "plan"}, {"5", "address book"}, {"6", "favourites"},
                 {"7", "family"}, {"8", "notebook"}, {"9", "calendar"}};
    for (const auto& p : pages) {
        select(QString::fromLatin1(p.node));
        settle();
        expectNothingCut(win.get(), p.page);
        EXPECT_LE(win->width(), 1024) << p.page;
        EXPECT_LE(win->height(), 768) << p.page;
    }
    // Each statistics tab of the ledger page, with its chart.
    select(QStringLiteral("101"));
    QTabWidget* tabs = win->statisticsTabs();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        tabs->setCurrentIndex(i);
        settle();
        expectNothingCut(tabs->widget(i), tabs->tabText(i).toUtf8().constData());
    }
}

// Every toolbar command stays at hand: a button in view, or an item of the
// "更多" menu that does what the button does. The hint on the status line
// keeps to two lines, its whole text in the tooltip when shortened.
TEST_P(Layout, ToolbarAndStatusLineReflowWithoutLosingAnything)
{
    openWhole();
    ToolbarBox* box = win->toolbarBox();
    EXPECT_EQ(box->oneRow(), GetParam() > 12);
    const QList<QToolButton*> hidden = box->hiddenButtons();
    EXPECT_EQ(box->moreButton()->isVisible(), !hidden.isEmpty());
    if (GetParam() == 16)
        ASSERT_FALSE(hidden.isEmpty());
    for (QToolButton* b : win->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^Button"))))
        if (b != box->moreButton())
            EXPECT_TRUE(b->isVisible() || hidden.contains(b)) << b->text().toStdString();
    QMenu* menu = box->moreMenu();
    emit menu->aboutToShow();
    QStringList offered;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            offered << a->text();
    QStringList expected;
    for (QToolButton* b : hidden)
        expected << b->text();
    EXPECT_EQ(offered, expected);
    if (!hidden.isEmpty()) {
        QToolButton* last = hidden.last(); // 退出 comes last
        int clicks = 0;
        QObject::disconnect(last, &QToolButton::clicked, nullptr, nullptr); // not really leave
        QObject::connect(last, &QToolButton::clicked, [&] { ++clicks; });
        menu->actions().constLast()->trigger();
        EXPECT_EQ(clicks, 1);
    }
    // A narrower window: more of them wait behind "更多", none is cut.
    if (box->oneRow()) {
        win->resize(800, 768);
        settle();
        EXPECT_GT(box->hiddenButtons().size(), hidden.size());
        EXPECT_TRUE(box->moreButton()->isVisible());
        const QStringList cut = clippedTexts(box);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }

    const QString hint = win->statusText(0);
    auto* panel = win->findChild<QLabel*>(QStringLiteral("statusPanels0"));
    ASSERT_TRUE(panel);
    const QFontMetrics fm = panel->fontMetrics();
    EXPECT_LE(panel->height(), 2 * fm.lineSpacing() + 2 * panel->frameWidth() + 4);
    if (panel->text() != hint) {
        EXPECT_EQ(panel->toolTip(), hint);
        EXPECT_TRUE(hint.startsWith(panel->text()) || panel->text().endsWith(QChar(0x2026)));
    }
    win->resize(1024, 768);
    settle();
}

// The notebook's commands at any width: a button in view, or behind the
// toolbar's "»" once the page is too narrow for all of them.
TEST_P(Layout, NotebookToolbarKeepsEveryCommandAtHand)
{
    openWhole();
    select(QStringLiteral("8"));
    auto* bar = win->findChild<QToolBar*>(QStringLiteral("notebookToolBar"));
    ASSERT_TRUE(bar);
    for (int width : {1024, 860}) {
        win->resize(width, 768);
        settle();
        EXPECT_LE(win->width(), width);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        int hidden = 0;
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            if (!a->isSeparator() && w && !w->isVisible())
                ++hidden;
        }
        EXPECT_EQ(more && more->isVisible(), hidden > 0) << width;
        const QStringList cut = clippedTexts(bar->parentWidget());
        EXPECT_TRUE(cut.isEmpty()) << width << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// The skins put padding and borders around titles and cells: the ledger,
// the balances and the plan still show everything under each of them.
TEST_P(Layout, MainWindowUnderEachSkin)
{
    openWhole();
    const QDir skins(QStringLiteral(ZELKO_SOURCE_DIR "/resources/Skins"));
    const QStringList files = skins.entryList({QStringLiteral("*.skn")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(skins.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
        for (const char* node : {"101", "4"}) {
            select(QString::fromLatin1(node));
            settle();
            expectNothingCut(win.get(), (name.toStdString() + " " + node).c_str());
        }
    }
    qApp->setStyleSheet(QString());
}

TEST_P(Layout, DialogsOfTheMainWindow)
{
    openWhole();
    std::vector<std::pair<const char*, std::unique_ptr<QWidget>>> dialogs;
    dialogs.emplace_back("account details", new AccountDetailsDialog(dm.get(), &desktop, AccountDetailsDialog::View, QStringLiteral("101")));
    dialogs.emplace_back("add category", new AddCategoryDialog(dm.get(), AddCategoryDialog::Add, QStringLiteral("2")));
    dialogs.emplace_back("add group", new AddGroupDialog(dm.get(), AddGroupDialog::Add, QStringLiteral("5")));
    dialogs.emplace_back("options", new OptionsDialog(dm.get(), &folder.messages));
    dialogs.emplace_back("about", new AboutBox(dm.get(), &desktop));
    auto* progress = new ProgressDialog(dm.get());
    dialogs.emplace_back("progress", progress);
    dialogs.emplace_back("ledger search", new LedgerSearchDialog(dm.get(), &folder.messages, win->gridPages()));
    dialogs.emplace_back("address search", new AddressSearchDialog(dm.get(), win->gridPages()));
    dialogs.emplace_back("favourites search", new FavouritesSearchDialog(dm.get(), win->gridPages()));
    for (auto& [name, d] : dialogs) {
        d->show();
        settle();
        expectNothingCut(d.get(), name);
        d->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, Layout, ::testing::Values(9, 12, 16), fontSizeName);
