// The ledger grid driven by keyboard and mouse: entering, editing, undoing,
// deleting, copying and pasting entries, the refusals when leaving a column,
// sorting by title, leaving the grid, and the two include actions.
#include "grids_fixture.h"

#include "ledgersearchdialog.h"
#include "lookupeditor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

class LedgerGrid : public GridsFixture {
protected:
    void SetUp() override
    {
        GridsFixture::SetUp();
        outside = new QLineEdit(window.get());
        window->layout()->addWidget(outside);
        pages->rangeCombo->setCurrentIndex(6);
        show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid = pages->ledgerGrid;
    }
    void key(int k)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        QApplication::processEvents();
    }
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            } else { // what an input method commits: a key event carrying the character
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(QApplication::focusWidget(), &press);
            }
        }
        QApplication::processEvents();
    }
    QString column() const
    {
        const QModelIndex i = grid->currentIndex();
        return i.isValid() ? grid->gridModel()->columns().at(i.column()).columnName() : QString();
    }
    void leaveGrid()
    {
        outside->setFocus();
        QApplication::processEvents();
    }
    int countRows(const QString& where = QStringLiteral("1=1"))
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = 1 AND ") + where, {}, &r);
        return r.value(0, 0).toInt();
    }

    RecordGrid* grid = nullptr;
    QLineEdit* outside = nullptr;
};

TEST_F(LedgerGrid, KeyboardEntersAnExpenseAndATransfer)
{
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    pages->insertRecord();
    ASSERT_EQ(ledger()->state(), RecordSet::Insert);
    EXPECT_TRUE(grid->isEditingMode());
    EXPECT_EQ(column(), QStringLiteral("ActDate"));
    EXPECT_EQ(ledger()->text(QStringLiteral("TypeID")), QStringLiteral("101"));

    key(Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("TypeName2"));
    key(Qt::Key_Space); // 200 转出
    key(Qt::Key_Space); // 201 伙食
    EXPECT_EQ(ledger()->text(QStringLiteral("TypeID2")), QStringLiteral("201"));
    EXPECT_EQ(grid->model()->index(ledger()->currentRow(), 2).data().toString(), QStringLiteral("伙食"));
    key(Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("Mark"));
    type(QStringLiteral("lunch"));
    key(Qt::Key_Return);
    // The income column is closed for an expense: straight to the expense.
    EXPECT_EQ(column(), QStringLiteral("OutAmount"));
    type(QStringLiteral("12.5"));
    key(Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("TypeName"));
    // The running balance is previewed while the row is edited.
    EXPECT_EQ(ledger()->money(QStringLiteral("Balance")), Y(-12.5));
    leaveGrid();
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    ASSERT_EQ(countRows(), 1);
    EXPECT_EQ(countRows(QStringLiteral("TypeID2 = '201' AND OutAmount = 125000 AND Mark = 'lunch'")), 1);
    EXPECT_EQ(grid->footerText(QStringLiteral("TypeName2")), QStringLiteral("1"));
    EXPECT_EQ(grid->footerText(QStringLiteral("OutAmount")), QStringLiteral("12.50"));

    // A transfer of 100 from cash to the card.
    grid->setFocus();
    pages->insertRecord();
    key(Qt::Key_Return);
    while (ledger()->text(QStringLiteral("TypeID2")) != QLatin1String("200"))
        key(Qt::Key_Space);
    key(Qt::Key_Return); // Mark
    key(Qt::Key_Return); // In is closed for a transfer out
    EXPECT_EQ(column(), QStringLiteral("OutAmount"));
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    key(Qt::Key_Return); // account; Balance is read-only
    EXPECT_EQ(column(), QStringLiteral("RelateTypeName"));
    while (ledger()->text(QStringLiteral("RelateTypeID")) != QLatin1String("102"))
        key(Qt::Key_Space);
    leaveGrid();
    EXPECT_EQ(countRows(QStringLiteral("TypeID = '102' AND TypeID2 = '300' AND InAmount = 1000000")), 1);
    EXPECT_EQ(countRows(QStringLiteral("TypeID = '101' AND TypeID2 = '200' AND Balance = -1125000")), 1);
    // Colours: an expense row on the tooltip background, the balance red when negative.
    const QModelIndex bal = grid->model()->index(0, grid->columnOf(QStringLiteral("Balance")));
    EXPECT_EQ(bal.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(bal.data(Qt::BackgroundRole).value<QColor>(), QApplication::palette().color(QPalette::ToolTipBase));
}

TEST_F(LedgerGrid, DownOnTheLastRowStoresTheEntryBeingTyped)
{
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    pages->insertRecord();
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    key(Qt::Key_Space); // 201
    key(Qt::Key_Return);
    type(QStringLiteral("bus"));
    key(Qt::Key_Return);
    type(QStringLiteral("3"));
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(countRows(QStringLiteral("TypeID2 = '201' AND OutAmount = 30000 AND Mark = 'bus'")), 1);
    // An untouched new row is dropped the same way.
    pages->insertRecord();
    key(Qt::Key_Down);
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(countRows(), 1);
}

TEST_F(LedgerGrid, RefusalsWhenLeavingTheTypeColumn)
{
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    pages->insertRecord();
    key(Qt::Key_Return);
    ASSERT_EQ(column(), QStringLiteral("TypeName2"));
    folder.messages.clear();
    key(Qt::Key_Return);
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("收支类型不能为空！"));
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(column(), QStringLiteral("TypeName2"));

    ledger()->setValue(QStringLiteral("TypeID2"), QStringLiteral("299"));
    key(Qt::Key_Tab);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("不是有效的收支类型，请重新输入！"));
    EXPECT_EQ(column(), QStringLiteral("TypeName2"));

    ledger()->setValue(QStringLiteral("TypeID2"), QStringLiteral("301"));
    const int shown = folder.messages.count();
    key(Qt::Key_Return);
    EXPECT_EQ(folder.messages.count(), shown);
    EXPECT_EQ(column(), QStringLiteral("Mark"));
}

TEST_F(LedgerGrid, LeavingTheGridDropsAnUntouchedNewRow)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5);
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    pages->insertRecord();
    EXPECT_EQ(ledger()->recordCount(), 2);
    leaveGrid();
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(ledger()->recordCount(), 1);
    EXPECT_EQ(countRows(), 1);
}

TEST_F(LedgerGrid, EditUndoAndDelete)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QStringLiteral("old"));
    addEntry(2, today, QStringLiteral("101"), QStringLiteral("201"), 0, 6, QStringLiteral("two"));
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    grid->setFocus();

    // Undo of a new row: it disappears.
    pages->insertRecord();
    EXPECT_EQ(ledger()->recordCount(), 3);
    pages->cancelEdit();
    EXPECT_EQ(ledger()->recordCount(), 2);
    EXPECT_FALSE(grid->isEditingMode());

    // Undo of an edit: the stored values come back.
    ledger()->setRecNo(1);
    pages->editRecord();
    EXPECT_TRUE(grid->isEditingMode());
    ASSERT_EQ(ledger()->state(), RecordSet::Edit);
    ledger()->setValue(QStringLiteral("Mark"), QStringLiteral("changed"));
    pages->cancelEdit();
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(ledger()->text(QStringLiteral("Mark")), QStringLiteral("old"));
    EXPECT_EQ(countRows(QStringLiteral("Mark = 'changed'")), 0);

    // An edit that is kept.
    pages->editRecord();
    ledger()->setValue(QStringLiteral("Mark"), QStringLiteral("kept"));
    leaveGrid();
    EXPECT_EQ(countRows(QStringLiteral("Mark = 'kept'")), 1);

    // Delete asks first; Cancel keeps the entry.
    folder.messages.clear();
    folder.messages.answerNext(MsgAnswer::Cancel);
    pages->deleteRecord();
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("确实要删除这条记录吗？"));
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Question);
    EXPECT_EQ(folder.messages.last().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(countRows(), 2);
    pages->deleteRecord();
    EXPECT_EQ(countRows(), 1);
    EXPECT_EQ(ledger()->recordCount(), 1);
    EXPECT_EQ(grid->footerText(QStringLiteral("TypeName2")), QStringLiteral("1"));

    // Deleting a row that is still being entered only drops that row.
    pages->insertRecord();
    ASSERT_EQ(ledger()->recordCount(), 2);
    pages->deleteRecord();
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(ledger()->recordCount(), 1);
    EXPECT_EQ(countRows(), 1);
}

TEST_F(LedgerGrid, CopyAndPasteUseTheLedgerSlot)
{
    addEntry(1, {2026, 12, 1}, QStringLiteral("101"), QStringLiteral("202"), 0, 7.25, QStringLiteral("bus"));
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    // Not focused: nothing is copied.
    outside->setFocus();
    pages->copyRecords();
    EXPECT_TRUE(pages->recordSlots().ledger.isEmpty());
    grid->setFocus();
    pages->copyRecords();
    EXPECT_EQ(pages->recordSlots().ledger.value(QStringLiteral("Mark")).toString(), QStringLiteral("bus"));
    EXPECT_TRUE(pages->recordSlots().address.isEmpty());

    pages->pasteRecords();
    ASSERT_EQ(ledger()->state(), RecordSet::Insert);
    EXPECT_EQ(ledger()->text(QStringLiteral("TypeID2")), QStringLiteral("202"));
    EXPECT_EQ(ledger()->date(QStringLiteral("ActDate")), QDate(2026, 12, 1));
    EXPECT_EQ(ledger()->money(QStringLiteral("OutAmount")), Y(7.25));
    EXPECT_EQ(ledger()->money(QStringLiteral("Balance")), Y(-7.25)); // the stored entry has no balance yet
    leaveGrid();
    EXPECT_EQ(countRows(QStringLiteral("Mark = 'bus'")), 2);
}

TEST_F(LedgerGrid, SortingByEachTitleThreeTimes)
{
    addEntry(1, {2026, 12, 1}, QStringLiteral("101"), QStringLiteral("201"), 0, 5);
    addEntry(2, {2026, 12, 3}, QStringLiteral("102"), QStringLiteral("301"), 8, 0);
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    QHeaderView* h = grid->horizontalHeader();
    struct Case {
        QString column, asc, desc;
    } cases[] = {
        {QStringLiteral("ActDate"), QStringLiteral("ActDate ASC, ActID ASC, TypeID2 ASC"),
         QStringLiteral("ActDate DESC, ActID DESC, TypeID2 DESC")},
        {QStringLiteral("TypeName2"), QStringLiteral("TypeID2 ASC, ActDate ASC, ActID ASC"),
         QStringLiteral("TypeID2 DESC, ActDate ASC, ActID ASC")},
        {QStringLiteral("Mark"), QStringLiteral("Mark ASC"), QStringLiteral("Mark DESC")},
        {QStringLiteral("InAmount"), QStringLiteral("InAmount ASC"), QStringLiteral("InAmount DESC")},
        {QStringLiteral("OutAmount"), QStringLiteral("OutAmount ASC"), QStringLiteral("OutAmount DESC")},
        {QStringLiteral("TypeName"), QStringLiteral("TypeID ASC, ActDate ASC, ActID ASC"),
         QStringLiteral("TypeID DESC, ActDate ASC, ActID ASC")},
        {QStringLiteral("Balance"), QStringLiteral("Balance ASC"), QStringLiteral("Balance DESC")},
    };
    for (const Case& c : cases) {
        const int col = grid->columnOf(c.column);
        ASSERT_GE(col, 0);
        const QPoint at(h->sectionViewportPosition(col) + 5, h->height() / 2);
        const QString expected[] = {c.asc, c.desc, c.asc};
        // The date column starts ascending, so its first click turns it descending.
        const int offset = c.column == QLatin1String("ActDate") && grid->marker(col) == RecordGrid::Ascending ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(ledger()->sort(), expected[(i + offset) % 2 == 0 ? 0 : 1]) << c.column.toStdString() << " " << i;
            EXPECT_EQ(grid->markedColumn(), col);
        }
    }
    // Columns without a title button keep the marker where it was.
    const int marked = grid->markedColumn();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(grid->columnOf(QStringLiteral("Included"))) + 5, 5));
    EXPECT_EQ(grid->markedColumn(), marked);

    // Sorted descending by date: a new row goes before the current row.
    grid->setMarker(grid->columnOf(QStringLiteral("ActDate")), RecordGrid::Ascending);
    grid->toggleSort(grid->columnOf(QStringLiteral("ActDate")));
    ASSERT_TRUE(grid->anyDescending());
    EXPECT_EQ(ledger()->value(0, QStringLiteral("ActID")).toInt(), 2);
    ledger()->setRecNo(2);
    grid->setFocus();
    pages->insertRecord();
    EXPECT_EQ(ledger()->currentRow(), 1);
    EXPECT_EQ(ledger()->value(2, QStringLiteral("ActID")).toInt(), 1);
    pages->cancelEdit();
    // Ascending: appended at the end.
    grid->toggleSort(grid->columnOf(QStringLiteral("ActDate")));
    ledger()->setRecNo(1);
    pages->insertRecord();
    EXPECT_EQ(ledger()->currentRow(), 2);
    pages->cancelEdit();
    // A re-query keeps the marker and its order.
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_EQ(ledger()->sort(), QStringLiteral("ActDate ASC, ActID ASC, TypeID2 ASC"));
}

TEST_F(LedgerGrid, IncludeActions)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("200"), 0, 5, QString(), false);
    addEntry(1, today, QStringLiteral("102"), QStringLiteral("300"), 5, 0, QString(), false);
    addEntry(2, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QString(), false);
    addEntry(3, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QString(), false, 2);
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    dm->settings().setTransfersCounted(false);
    pages->toggleTransfers();
    EXPECT_TRUE(dm->settings().transfersCounted());
    EXPECT_TRUE(ticked);
    EXPECT_EQ(countRows(QStringLiteral("Included = 1")), 2);
    pages->toggleTransfers();
    EXPECT_FALSE(dm->settings().transfersCounted());
    EXPECT_FALSE(ticked);
    EXPECT_EQ(countRows(QStringLiteral("Included = 1")), 0);

    pages->includeAll();
    EXPECT_EQ(countRows(QStringLiteral("Included = 1")), 3);
    EXPECT_TRUE(dm->settings().transfersCounted());
    EXPECT_TRUE(ticked);
    // Another user's entries are never touched.
    QueryResult r;
    dm->db().select(QStringLiteral("SELECT Included FROM AC_List WHERE UserID = 2"), {}, &r);
    EXPECT_FALSE(r.boolean(0, QStringLiteral("Included")));
    EXPECT_EQ(grid->footerText(QStringLiteral("TypeName2")), QStringLiteral("3"));
}

TEST_F(LedgerGrid, TickingCountedPostsAtOnceOnlyInRowSelection)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QStringLiteral("one"));
    addEntry(2, today, QStringLiteral("101"), QStringLiteral("201"), 0, 6, QStringLiteral("two"));
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    grid->setFocus();
    const int inc = grid->columnOf(QStringLiteral("Included"));
    auto tick = [&](bool on) {
        const QModelIndex i = grid->gridModel()->index(ledger()->currentRow(), inc);
        return grid->gridModel()->setData(i, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    };

    // Row selection: the tick is stored at once.
    ledger()->setRecNo(1);
    ASSERT_TRUE(tick(false));
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(countRows(QStringLiteral("ActID = 1 AND Included = 0")), 1);

    // An entry opened by the edit command is in cell editing: the tick is part
    // of the edit, which the user may still undo.
    ledger()->setRecNo(2);
    pages->editRecord();
    ledger()->setValue(QStringLiteral("Mark"), QStringLiteral("half typed"));
    ASSERT_TRUE(tick(false));
    EXPECT_EQ(ledger()->state(), RecordSet::Edit);
    EXPECT_EQ(countRows(QStringLiteral("Mark = 'half typed'")), 0);
    pages->cancelEdit();
    EXPECT_EQ(countRows(QStringLiteral("ActID = 2 AND Included = 1 AND Mark = 'two'")), 1);

    // After a new entry is stored the grid is back in row selection, and a
    // tick is stored at once again.
    pages->insertRecord();
    ledger()->setValue(QStringLiteral("TypeID2"), QStringLiteral("201"));
    ledger()->setValue(QStringLiteral("OutAmount"), QVariant::fromValue(Y(7)));
    ASSERT_TRUE(ledger()->post());
    EXPECT_FALSE(grid->isEditingMode());
    ledger()->setRecNo(2);
    ASSERT_EQ(ledger()->integer(QStringLiteral("ActID")), 2);
    ASSERT_TRUE(tick(false));
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(countRows(QStringLiteral("ActID = 2 AND Included = 0")), 1);
}

TEST_F(LedgerGrid, MovingToAnotherRowAfterAnEditThatMovesTheEntryLandsOnTheClickedEntry)
{
    addEntry(1, today.addDays(-3), QStringLiteral("101"), QStringLiteral("201"), 0, 1, QStringLiteral("a"));
    addEntry(2, today.addDays(-2), QStringLiteral("101"), QStringLiteral("201"), 0, 2, QStringLiteral("b"));
    addEntry(3, today.addDays(-1), QStringLiteral("101"), QStringLiteral("201"), 0, 3, QStringLiteral("c"));
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    grid->setFocus();
    ASSERT_EQ(ledger()->value(0, QStringLiteral("ActID")).toInt(), 1);
    const int mark = grid->columnOf(QStringLiteral("Mark"));
    grid->setCurrentIndex(grid->gridModel()->index(0, mark));
    pages->editRecord();
    ASSERT_EQ(ledger()->integer(QStringLiteral("ActID")), 1);
    // The first entry moves to the end of the list when it is stored.
    ledger()->setValue(QStringLiteral("ActDate"), today);
    // The user clicks the entry "b".
    grid->setCurrentIndex(grid->gridModel()->index(1, mark));
    QApplication::processEvents();
    EXPECT_EQ(countRows(QStringLiteral("ActID = 1 AND ActDate = '") + today.toString(Qt::ISODate) + "'"), 1);
    EXPECT_EQ(ledger()->text(QStringLiteral("Mark")), QStringLiteral("b"));
    EXPECT_EQ(ledger()->value(grid->currentIndex().row(), QStringLiteral("Mark")).toString(), QStringLiteral("b"));
}

TEST_F(LedgerGrid, ARefusedRowIsKeptWhenTheViewIsAskedToChange)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QStringLiteral("old"));
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    dm->settings().setIncludedFilter(0);
    pages->includedCombo->setCurrentIndex(0);
    grid->setFocus();
    pages->insertRecord();
    ledger()->setValue(QStringLiteral("TypeID2"), QStringLiteral("201"));
    ledger()->setValue(QStringLiteral("Mark"), QStringLiteral("typed"));
    ASSERT_FALSE(ledger()->post()); // no amount yet: refused, still being typed
    ASSERT_EQ(ledger()->state(), RecordSet::Insert);

    // The Included filter, the date range and a search leave the row alone.
    pages->includedCombo->setCurrentIndex(1);
    emit pages->includedCombo->activated(1);
    EXPECT_EQ(pages->includedCombo->currentIndex(), 0);
    EXPECT_EQ(dm->settings().includedFilter(), 0);
    const int range = pages->rangeCombo->currentIndex();
    dm->settings().setLedgerRange(range);
    pages->rangeCombo->setCurrentIndex(3);
    emit pages->rangeCombo->activated(3);
    EXPECT_EQ(pages->rangeCombo->currentIndex(), range);
    pages->ledgerSearch->prepare();
    pages->ledgerSearch->search();
    EXPECT_EQ(ledger()->state(), RecordSet::Insert);
    // So do the two include actions, which re-read the ledger.
    dm->settings().setTransfersCounted(true);
    pages->includeAll();
    pages->toggleTransfers();
    EXPECT_TRUE(dm->settings().transfersCounted());
    EXPECT_EQ(ledger()->state(), RecordSet::Insert);
    EXPECT_EQ(ledger()->text(QStringLiteral("Mark")), QStringLiteral("typed"));

    // Completed, it is stored as usual.
    ledger()->setValue(QStringLiteral("OutAmount"), QVariant::fromValue(Y(2)));
    ASSERT_TRUE(ledger()->post());
    EXPECT_EQ(countRows(QStringLiteral("Mark = 'typed' AND OutAmount = 20000")), 1);
}

TEST_F(LedgerGrid, AClickOnAnotherRowAfterARefusedPostStaysOnTheNamedColumn)
{
    addEntry(1, today.addDays(-3), QStringLiteral("101"), QStringLiteral("201"), 0, 1, QStringLiteral("a"));
    addEntry(2, today.addDays(-2), QStringLiteral("101"), QStringLiteral("201"), 0, 2, QStringLiteral("b"));
    addEntry(3, today.addDays(-1), QStringLiteral("101"), QStringLiteral("201"), 0, 3, QStringLiteral("c"));
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    grid->setFocus();
    const int mark = grid->columnOf(QStringLiteral("Mark"));
    grid->setCurrentIndex(grid->gridModel()->index(0, mark));
    pages->editRecord();
    grid->setCurrentIndex(grid->gridModel()->index(0, mark));
    ledger()->setValue(QStringLiteral("OutAmount"), QVariant::fromValue(Money()));
    folder.messages.clear();

    // A click on the middle row: the entry is refused for its amount.
    const QRect cell = grid->visualRect(grid->gridModel()->index(1, mark));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("交易金额不能为0或负！"));
    EXPECT_EQ(ledger()->state(), RecordSet::Edit);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(column(), QStringLiteral("OutAmount"));
    // Nothing of the clicked row stays highlighted.
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
        EXPECT_EQ(i.row(), 0);
}

// The entry just stored stays under the cursor, however the lists are read
// again after it (the main window reads the whole view again, in date order).
TEST_F(LedgerGrid, TheCursorStaysOnTheEntryJustStored)
{
    for (int i = 0; i < 40; ++i)
        addEntry(i + 1, QDate(2026, 11, 1).addDays(i % 30), QStringLiteral("101"), QStringLiteral("201"), 0, 1);
    for (const bool wholeView : {false, true}) {
        SCOPED_TRACE(wholeView ? "whole view read again" : "entries read again in place");
        if (wholeView)
            rules->setViewRefresh([this](qint64) { pages->listRefresh(node.branch()); });
        selectNode(QStringLiteral("101"), QStringLiteral("1"));
        grid->setFocus();
        pages->insertRecord();
        ASSERT_EQ(ledger()->state(), RecordSet::Insert);
        const qint64 actId = ledger()->value(QStringLiteral("ActID")).toLongLong();
        // An early date: the stored entry moves up the list, far from the end.
        ledger()->setValue(QStringLiteral("ActDate"), QDate(2026, 11, 3));
        ledger()->setValue(QStringLiteral("TypeID2"), QStringLiteral("201"));
        ledger()->setValue(QStringLiteral("OutAmount"), QVariant::fromValue(Y(2)));
        key(Qt::Key_Down);
        for (const auto& m : folder.messages.shown)
            ADD_FAILURE() << m.text.toStdString();
        ASSERT_EQ(ledger()->state(), RecordSet::Browse);
        EXPECT_EQ(ledger()->value(QStringLiteral("ActID")).toLongLong(), actId);
        EXPECT_EQ(ledger()->value(QStringLiteral("ActDate")).toDate(), QDate(2026, 11, 3));
        EXPECT_EQ(grid->currentIndex().row(), ledger()->currentRow());
        EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->currentIndex())));
    }
}

// Typing in a list cell opens its list and picks by the typed text: the start
// of the name, the pinyin initials, the recently used first.
TEST_F(LedgerGrid, TypingInAListCellPicksByNameOrInitials)
{
    addType(QStringLiteral("203"), QStringLiteral("享受美食"), QStringLiteral("2"), true);
    addType(QStringLiteral("204"), QStringLiteral("学生用品"), QStringLiteral("2"), true);
    dm->categoryChoices->reopen();
    auto typeInto = [this](const QString& text) {
        for (const QChar c : text) {
            QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::focusWidget();
            if (c.unicode() < 128) {
                QTest::keyClicks(to, QString(c));
            } else {
                // Chinese arrives from the input method.
                QInputMethodEvent im;
                im.setCommitString(QString(c));
                QApplication::sendEvent(QApplication::focusWidget(), &im);
            }
        }
        QApplication::processEvents();
    };
    auto pressEnter = [this] {
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        QTest::keyClick(to, Qt::Key_Return);
        QApplication::processEvents();
    };
    const struct {
        const char* typed;
        const char* picked;
    } cases[] = {
        {"xs", "203"}, {"XSMS", "203"}, {"hs", "201"}, {"交", "202"}, {"jt", "202"}, {"gz", "301"}, {"伙食", "201"},
    };
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        grid->setFocus();
        pages->insertRecord();
        key(Qt::Key_Return);
        ASSERT_EQ(column(), QStringLiteral("TypeName2"));
        typeInto(QString::fromUtf8(c.typed));
        auto* editor = qobject_cast<LookupEditor*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->listVisible());
        pressEnter();
        EXPECT_EQ(ledger()->text(QStringLiteral("TypeID2")), QLatin1String(c.picked));
        EXPECT_EQ(column(), QStringLiteral("Mark"));
        pages->cancelEdit();
    }

    // Once 学生用品 has been used, "xs" offers it first.
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("204"), 0, 5);
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    grid->setFocus();
    pages->insertRecord();
    key(Qt::Key_Return);
    typeInto(QStringLiteral("xs"));
    auto* editor = qobject_cast<LookupEditor*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->shownNames(), (QStringList{QStringLiteral("学生用品"), QStringLiteral("享受美食")}));
    pressEnter();
    EXPECT_EQ(ledger()->text(QStringLiteral("TypeID2")), QStringLiteral("204"));

    // Text that names nothing changes nothing, and the empty type is refused as before.
    pages->cancelEdit();
    grid->setFocus();
    pages->insertRecord();
    key(Qt::Key_Return);
    folder.messages.clear();
    typeInto(QStringLiteral("qqq"));
    pressEnter();
    EXPECT_TRUE(ledger()->text(QStringLiteral("TypeID2")).isEmpty());
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("收支类型不能为空！"));
    EXPECT_EQ(column(), QStringLiteral("TypeName2"));
}

// The separator of the category list is drawn but never picked, and Up and
// Down in a list cell move between rows as in any other cell.
TEST_F(LedgerGrid, ListCellsKeepTheirSeparatorOutOfReachAndDownMovesOn)
{
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    grid->setFocus();
    pages->insertRecord();
    key(Qt::Key_Return);
    ASSERT_EQ(column(), QStringLiteral("TypeName2"));
    grid->edit(grid->currentIndex());
    auto* editor = qobject_cast<LookupEditor*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_F4);
    const QStringList all = editor->shownNames();
    ASSERT_TRUE(all.contains(QStringLiteral("-")));
    // Walking the whole list down from the top never rests on the separator.
    QAbstractItemView* list = editor->findChild<QCompleter*>()->popup();
    list->setCurrentIndex(list->model()->index(0, 0));
    const int sep = int(all.indexOf(QStringLiteral("-")));
    for (int i = 0; i + 1 < all.size(); ++i) {
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_NE(list->currentIndex().row(), sep);
    }
    // Picking the separator's place by mouse takes nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(sep, 0)).center());
    QApplication::processEvents();
    EXPECT_NE(ledger()->text(QStringLiteral("TypeID2")), QStringLiteral("299"));
    QTest::keyClick(list->isVisible() ? static_cast<QWidget*>(list) : editor, Qt::Key_Escape);
    QApplication::processEvents();

    // Down in the counter-account cell of a transfer stores the entry and moves on.
    pages->cancelEdit();
    grid->setFocus();
    pages->insertRecord();
    ledger()->setValue(QStringLiteral("TypeID2"), QStringLiteral("200"));
    ledger()->setValue(QStringLiteral("OutAmount"), QVariant::fromValue(Y(10)));
    grid->focusColumn(QStringLiteral("RelateTypeName"));
    ASSERT_EQ(column(), QStringLiteral("RelateTypeName"));
    QTest::keyClicks(grid, QStringLiteral("gzk"));
    QApplication::processEvents();
    ASSERT_NE(qobject_cast<LookupEditor*>(QApplication::focusWidget()), nullptr);
    // The list is open while typing: Escape closes it, then Down leaves the cell.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget(),
                    Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_NE(qobject_cast<LookupEditor*>(QApplication::focusWidget()), nullptr);
    folder.messages.clear();
    key(Qt::Key_Down);
    for (const auto& m : folder.messages.shown)
        ADD_FAILURE() << m.text.toStdString();
    EXPECT_EQ(ledger()->state(), RecordSet::Browse);
    EXPECT_EQ(countRows(QStringLiteral("TypeID = '102' AND TypeID2 = '300' AND InAmount = 100000")), 1);
}

// What the manual suggests typing works without a mask, and a mistyped value
// is refused in Chinese naming its column, keeping what was there.
TEST_F(LedgerGrid, DatesAndAmountsAreTypedAsPeopleWriteThem)
{
    Clock::setToday(QDate(2026, 12, 13));
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    const struct { const char* typed; QDate date; } dates[] = {
        {"2026-3-5", QDate(2026, 3, 5)}, {"2026/3/6", QDate(2026, 3, 6)}, {"20260307", QDate(2026, 3, 7)},
        {"3-8", QDate(2026, 3, 8)},      {"昨天", QDate(2026, 12, 12)},
    };
    for (const auto& c : dates) {
        pages->insertRecord();
        ASSERT_EQ(column(), QStringLiteral("ActDate"));
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Return);
        EXPECT_EQ(ledger()->date(QStringLiteral("ActDate")), c.date) << c.typed;
        EXPECT_EQ(column(), QStringLiteral("TypeName2")) << c.typed;
        ledger()->cancel();
    }
    EXPECT_EQ(folder.messages.count(), 0);

    pages->insertRecord();
    type(QStringLiteral("2026-3"));
    key(Qt::Key_Return);
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("日期“2026-3”没有输入完整。")))
        << folder.messages.last().text.toStdString();
    EXPECT_EQ(ledger()->date(QStringLiteral("ActDate")).isValid(), true); // the date it had stays
    ledger()->cancel();
    Clock::setToday(QDate());
}
