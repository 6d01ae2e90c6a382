#include "chartsinstall.h"

#include "branchpage.h"
#include "categorytree.h"
#include "familymemberspage.h"
#include "gridpages.h"
#include "statisticstabs.h"
#include "mainwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <memory>

namespace {

// Only accounts have the surplus and balance tabs. The family members root keeps
// the page on screen, and with it its tabs.
void applyTabVisibility(MainWindow& window, StatisticsTabs* t)
{
    const Branch b = branchOf(window.branchCode());
    if (window.currentNode() && pageOf(b) == BranchPage::None)
        return;
    QTabWidget* tabs = window.statisticsTabs();
    const bool funds = b == Branch::Funds;
    // A hidden current tab would hand the view to its neighbour, the family
    // tab: the income and expense chart takes over instead.
    if (!funds && (tabs->currentWidget() == t->surplusTab || tabs->currentWidget() == t->balanceTab))
        tabs->setCurrentWidget(t->incomeExpenseTab);
    tabs->setTabVisible(tabs->indexOf(t->surplusTab), funds);
    tabs->setTabVisible(tabs->indexOf(t->balanceTab), funds);
}

bool ledgerShown(MainWindow& window)
{
    return window.currentNode() && window.currentPage() == window.page(MainWindow::Page::Ledger);
}

} // namespace

StatisticsTabs* findStatisticsTabs(MainWindow& window)
{
    return window.statisticsTabs()->findChild<StatisticsTabs*>();
}

void installCharts(MainWindow& window, DataModule& dm, IMessageBox&, IFileDialog&, IDesktop&)
{
    if (findStatisticsTabs(window))
        return;
    auto* t = new StatisticsTabs(&dm, window.statisticsTabs());
    MainWindow* w = &window;
    t->currentNode = [w] {
        StatisticsTabs::Node n;
        if (QTreeWidgetItem* i = w->currentNode()) {
            n.typeId = w->currentTypeId();
            n.typeFlag = w->currentTypeFlag();
            n.text = i->text(0);
            n.fund = CategoryTree::fundFlag(i);
        }
        return n;
    };
    t->setStatus0 = [w](const QString& s) { w->setStatusText(0, s); };

    // The active tab follows every ledger query; a node change that ran no
    // query (no list pages built in) still redraws.
    auto drawnByQuery = std::make_shared<bool>(false);
    if (GridPages* gp = window.gridPages()) {
        auto previous = gp->filters.afterLedgerQuery;
        gp->filters.afterLedgerQuery = [previous, t, w, drawnByQuery] {
            if (previous)
                previous();
            if (ledgerShown(*w)) {
                applyTabVisibility(*w, t);
                t->redraw();
                *drawnByQuery = true;
            }
        };
        // The footers and the charts sum the same counted entries: they change together.
        QObject::connect(gp, &GridPages::includedSetChanged, t, [t, w] {
            if (ledgerShown(*w))
                t->redraw();
        });
    }
    QObject::connect(&window, &MainWindow::nodeChanged, t, [t, w, drawnByQuery] {
        applyTabVisibility(*w, t);
        if (!*drawnByQuery && ledgerShown(*w))
            t->redraw();
        *drawnByQuery = false;
    });
    QObject::connect(&window, &MainWindow::fontApplied, t, [t](const QFont& f) { t->applyFont(f); });

    // The family members node opens the members with their totals.
    QWidget* familyArea = window.page(MainWindow::Page::FamilyMembers);
    auto* family = new FamilyMembersPage(&dm, familyArea);
    familyArea->layout()->addWidget(family);
    family->setFont(window.chosenFont());
    QObject::connect(&window, &MainWindow::fontApplied, family, [family](const QFont& f) { family->setFont(f); });
    QObject::connect(&window, &MainWindow::nodeChanged, family, [family, w] {
        if (w->currentPage() == w->page(MainWindow::Page::FamilyMembers))
            family->refresh();
    });

    // The window already has its font and shows its first node.
    t->applyFont(window.chosenFont());
    const int saved = window.layoutValues().statisticsTab;
    applyTabVisibility(window, t);
    QTabWidget* tabs = window.statisticsTabs();
    if (saved >= 0 && saved < tabs->count() && tabs->isTabVisible(saved))
        tabs->setCurrentIndex(saved);
    if (ledgerShown(window))
        t->redraw();
}
