// The plan grid (start-date correction, refusals, system rows, clipboard),
// the fulfilment grid, and the address-book and favourites grids with their
// links and record actions.
#include "grids_fixture.h"

#include <QLineEdit>
#include <QScrollBar>

// Drives the main window's plan, fulfilment, address-book and favourites grids through the shared
// grid fixture. It checks what they store in the record sets and database, what they report
// through the fixture's message folder, and which addresses reach the fixture's desktop list. Each
// fixed test selects a tree node with selectNode to load a grid and gives the grid focus. It then
// calls page actions such as editRecord, insertRecord, copyRecords or pasteRecords, and types keys
// or clicks cells. Pending rows are posted by moving focus to the extra line edit outside the
// grids, so that line edit is added before the window is shown. One plain test checks the
// start-date correction function without a window.
class PlanAndSide : public GridsFixture {
protected:
    // Adds the outside line edit before showing, then waits for the window to become active,
    // because the key helper and the posting steps rely on real focus changes inside that window.
    void SetUp() override
    {
        GridsFixture::SetUp();
        outside = new QLineEdit(window.get());
        window->layout()->addWidget(outside);
        show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Sends the key to whichever widget has focus, which may be a cell editor rather than the
    // grid, then processes events so handlers queued by the key run before the test checks.
    void key(int k)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        QApplication::processEvents();
    }
    // Focuses the grid first, then moves the current index to the named column on the record set's
    // current row, so later keys act on that cell; columnOf maps the field name to a view column.
    void focusCell(RecordGrid* g, const QString& column)
    {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(g->recordSet()->currentRow(), g->columnOf(column)));
    }
    // Focus target outside every grid; giving it focus makes the grid lose focus and post its
    // pending insert or edit.
    QLineEdit* outside = nullptr;
};

TEST(PlanStartDate, Corrections)
{
    // Fixed day so blank parts resolve the same way on every run: a blank year becomes 2026, a
    // blank month 7 and a blank day 9.
    const QDate today(2026, 7, 9);
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("2009-2-30"), QStringLiteral("2009-2-28")},
        {QStringLiteral("2008-2-30"), QStringLiteral("2008-2-29")},
        {QStringLiteral("2008-2-5"), QStringLiteral("2008-2-5")},
        {QStringLiteral("2008-13-40"), QStringLiteral("2008-12-31")},
        {QStringLiteral("2008-0-0"), QStringLiteral("2008-1-1")},
        {QStringLiteral("2008-04-31"), QStringLiteral("2008-4-30")},
        {QStringLiteral("    - 3-  "), QStringLiteral("2026-3-9")},
        {QStringLiteral("2010-  -  "), QStringLiteral("2010-7-9")},
    };
    // February 30 clamps to 28 in 2009 but to 29 in leap 2008, month 13 and day 40 clamp to 12 and
    // 31, zeros rise to 1, and April 31 drops to 30. Leading zeros vanish, and blank fields take
    // today's parts, as '    - 3-  ' gives 2026-3-9.
    for (const Case& c : cases) {
        QString out;
        ASSERT_TRUE(GridPages::correctStartDate(c.in, today, &out)) << c.in.toStdString();
        EXPECT_EQ(out, c.out) << c.in.toStdString();
    }
    // A non-digit in the year or month is refused rather than corrected, so the function returns
    // false.
    QString out;
    EXPECT_FALSE(GridPages::correctStartDate(QStringLiteral("20a8-1-1"), today, &out));
    EXPECT_FALSE(GridPages::correctStartDate(QStringLiteral("2008-x-1"), today, &out));
}

TEST_F(PlanAndSide, PlanStartDateCellIsCorrectedOrRefused)
{
    // Node 4 with flag 0 loads the plan grid, which the fixture's data fills with two rows.
    selectNode(QStringLiteral("4"), QStringLiteral("0"));
    RecordGrid* g = pages->planGrid;
    RecordSet* rs = dm->plan;
    ASSERT_EQ(rs->recordCount(), 2);
    rs->setRecNo(1);
    g->setFocus();
    pages->editRecord();
    ASSERT_EQ(rs->state(), RecordSet::Edit);
    const QModelIndex cell = g->model()->index(0, g->columnOf(QStringLiteral("StartDate")));
    // Writing through the model runs the same correction, even with a space inside the month, and
    // stores the clamped date 2009-02-28 in the record set.
    EXPECT_TRUE(g->model()->setData(cell, QStringLiteral("2009-2 -30")));
    EXPECT_EQ(rs->date(QStringLiteral("StartDate")), QDate(2009, 2, 28));
    folder.messages.clear();
    // A refused date makes setData return false, posts exactly one critical message quoting the
    // typed text, and leaves the earlier stored date in place.
    EXPECT_FALSE(g->model()->setData(cell, QStringLiteral("2009-x-30")));
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("程序错误"));
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Critical);
    EXPECT_EQ(folder.messages.last().text,
              QStringLiteral("日期{2009-x-30}输入错误，请与") + DataModule::supportAddress() + QStringLiteral("联系"));
    EXPECT_EQ(rs->date(QStringLiteral("StartDate")), QDate(2009, 2, 28));
    pages->cancelEdit();
}

TEST_F(PlanAndSide, PlanRefusalsWhenLeavingAColumn)
{
    selectNode(QStringLiteral("4"), QStringLiteral("0"));
    RecordGrid* g = pages->planGrid;
    RecordSet* rs = dm->plan;
    // Row 1: months below 1.
    rs->setRecNo(1);
    g->setFocus();
    pages->editRecord();
    focusCell(g, QStringLiteral("Months"));
    // The value is set directly rather than typed, so the check runs only when Return tries to
    // leave the Months cell.
    rs->setValue(QStringLiteral("Months"), 0);
    folder.messages.clear();
    key(Qt::Key_Return);
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("月数不能小于1！"));
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    // After the refusal the current cell is still Months, so the user stays in the column that
    // failed.
    EXPECT_EQ(g->gridModel()->columns().at(g->currentIndex().column()).field, QStringLiteral("Months"));
    pages->cancelEdit();

    // A new row: its kind must be one of the list.
    pages->insertRecord();
    ASSERT_EQ(rs->state(), RecordSet::Insert);
    // A new plan row puts the cursor on the Type column first.
    EXPECT_EQ(g->gridModel()->columns().at(g->currentIndex().column()).field, QStringLiteral("Type"));
    folder.messages.clear();
    // Return with an empty Type is refused with one message; a value outside the pick list is
    // refused with a second, giving a count of two.
    key(Qt::Key_Return);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("类别不能为空！"));
    rs->setValue(QStringLiteral("Type"), QStringLiteral("单项"));
    key(Qt::Key_Return);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("类别不在指定范围内，请重新输入！"));
    EXPECT_EQ(folder.messages.count(), 2);
    // Space steps through the pick list; a fixed kind takes row 1's months.
    key(Qt::Key_Space);
    EXPECT_EQ(rs->text(QStringLiteral("Type")), QStringLiteral("固定收入"));
    // With a fixed kind and an amount of 100, leaving the column sets Months to 12 and Total to
    // 100 × 12 = 1200.
    rs->setValue(QStringLiteral("Amount"), QVariant::fromValue(Y(100)));
    key(Qt::Key_Return);
    EXPECT_EQ(rs->integer(QStringLiteral("Months")), 12);
    EXPECT_EQ(rs->money(QStringLiteral("Total")), Y(1200));
    // Two more presses step from the fixed kind to the single kind, which forces Months to 1 so
    // Total equals the amount, 100.
    focusCell(g, QStringLiteral("Type"));
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    EXPECT_EQ(rs->text(QStringLiteral("Type")), QStringLiteral("单项收入"));
    key(Qt::Key_Return);
    EXPECT_EQ(rs->integer(QStringLiteral("Months")), 1);
    EXPECT_EQ(rs->money(QStringLiteral("Total")), Y(100));
    // Moving focus out posts the new row, so the set returns to browse with three rows.
    outside->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rs->state(), RecordSet::Browse);
    EXPECT_EQ(rs->recordCount(), 3);
    // Colours: system rows sky blue, income rows money green with green amounts.
    EXPECT_EQ(g->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(166, 202, 240));
    EXPECT_EQ(g->model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));
    EXPECT_EQ(g->model()->index(2, g->columnOf(QStringLiteral("Amount"))).data(Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));
}

TEST_F(PlanAndSide, PlanSystemRowsAndClipboard)
{
    // Adds a third plan row with ID 3. Amounts are stored scaled: the paste check below reads the
    // stored 15000000 back as Y(1500), and 180000000 as 1500 × 12.
    dm->db().exec(QStringLiteral("INSERT INTO AC_Plan VALUES (3, '固定支出', '房租', 15000000, NULL, 12, 180000000, 1)"));
    dm->plan->reopen();
    selectNode(QStringLiteral("4"), QStringLiteral("0"));
    RecordGrid* g = pages->planGrid;
    RecordSet* rs = dm->plan;
    ASSERT_EQ(rs->recordCount(), 3);
    g->setFocus();
    // Row 3 copied, then row 1: the system row leaves the slot as it was.
    rs->setRecNo(3);
    pages->copyRecords();
    rs->setRecNo(1);
    // Copying a system row leaves the plan slot holding row 3, as its Description shows.
    pages->copyRecords();
    EXPECT_EQ(pages->recordSlots().plan.value(QStringLiteral("Description")).toString(), QStringLiteral("房租"));
    // Pasting starts an insert filled from the slot, with ID 4, one past the existing 3;
    // cancelling discards it, so the count stays 3.
    pages->pasteRecords();
    ASSERT_EQ(rs->state(), RecordSet::Insert);
    EXPECT_EQ(rs->text(QStringLiteral("Type")), QStringLiteral("固定支出"));
    EXPECT_EQ(rs->money(QStringLiteral("Amount")), Y(1500));
    EXPECT_EQ(rs->integer(QStringLiteral("ID")), 4);
    pages->cancelEdit();
    EXPECT_EQ(rs->recordCount(), 3);

    // Deleting a system row is refused after the question.
    rs->setRecNo(2);
    folder.messages.clear();
    // Two messages are expected, the confirmation question and then the refusal; row 3, copied
    // above, is removed by the same call.
    pages->deleteRecord();
    ASSERT_EQ(folder.messages.count(), 2);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("系统记录不允许删除！"));
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(rs->recordCount(), 3);
    rs->setRecNo(3);
    pages->deleteRecord();
    EXPECT_EQ(rs->recordCount(), 2);
}

TEST_F(PlanAndSide, FulfilmentRowsAlternateAndFootersFollowTheSign)
{
    // Sets plan row 1 to 1000 a month and 12000 in total in the stored scale, which the two figure
    // labels below show with thousands separators.
    dm->db().exec(QStringLiteral("UPDATE AC_Plan SET Amount = 10000000, Total = 120000000 WHERE ID = 1"));
    // Only the first two entries are expected as rows; the off-book third entry is left out of the
    // grid.
    addEntry(1, {2026, 1, 5}, QStringLiteral("101"), QStringLiteral("301"), 500, 0);
    addEntry(2, {2026, 2, 5}, QStringLiteral("101"), QStringLiteral("201"), 0, 200);
    addEntry(3, {2026, 3, 5}, QStringLiteral("103"), QStringLiteral("301"), 900, 0); // off-book
    selectNode(QStringLiteral("4"), QStringLiteral("0"));
    RecordGrid* f = pages->fulfilmentGrid;
    ASSERT_EQ(f->model()->rowCount(), 2);
    EXPECT_EQ(f->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 245, 232));
    EXPECT_EQ(f->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(238, 254, 218));
    EXPECT_EQ(f->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(f->footerText(QStringLiteral("MonthNo")), QStringLiteral("合计"));
    // The SaveAmount footer is 300.00, which is 500 − 200, so the second entry's 200 counts
    // against the first.
    EXPECT_EQ(f->footerText(QStringLiteral("SaveAmount")), QStringLiteral("300.00"));
    EXPECT_EQ(pages->savingsDueFigure->text(), QStringLiteral("12,000.00"));
    EXPECT_EQ(pages->depositPerMonthFigure->text(), QStringLiteral("1,000.00"));
}

TEST_F(PlanAndSide, AddressBookRowsAndLinks)
{
    // Two contacts in different groups; selecting node 501 lists only the first, so the set holds
    // one record.
    dm->db().exec(QStringLiteral("INSERT INTO AC_Address (ID, Name, TypeID, Email, Homepage, UserID) VALUES "
                                 "(1, '张三', '501', 'zs@example.com', 'www.example.com', 1), "
                                 "(2, '李四', '502', '', '', 1)"));
    dm->addressBook->reopen();
    selectNode(QStringLiteral("501"), QStringLiteral("5"));
    RecordGrid* g = pages->addressGrid;
    RecordSet* rs = dm->addressBook;
    ASSERT_EQ(rs->recordCount(), 1);
    auto click = [g](int row, const QString& column) {
        const QRect r = g->visualRect(g->model()->index(row, g->columnOf(column)));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    };
    // Scrolls the Email cell into view first, so that its visualRect lies inside the viewport and
    // the click lands on it.
    g->scrollTo(g->model()->index(0, g->columnOf(QStringLiteral("Email"))));
    click(0, QStringLiteral("Email"));
    click(0, QStringLiteral("Homepage"));
    // A plain click on Email opens the address with a 'Mailto:' prefix, a click on Homepage opens
    // the text as stored, and a click on Name opens nothing.
    EXPECT_EQ(desktop.opened, (QStringList{QStringLiteral("Mailto:zs@example.com"), QStringLiteral("www.example.com")}));
    click(0, QStringLiteral("Name"));
    EXPECT_EQ(desktop.opened.size(), 2);

    // In editing state a click opens nothing.
    g->setFocus();
    pages->editRecord();
    g->scrollTo(g->model()->index(0, g->columnOf(QStringLiteral("Email"))));
    // In edit state the same click must not add to the opened list.
    click(0, QStringLiteral("Email"));
    EXPECT_EQ(desktop.opened.size(), 2);
    pages->cancelEdit();

    // A new row takes the selected group; the copy fills only the address slot.
    g->setFocus();
    pages->copyRecords();
    // Copying in the address grid leaves the ledger slot empty.
    EXPECT_TRUE(pages->recordSlots().ledger.isEmpty());
    pages->pasteRecords();
    ASSERT_EQ(rs->state(), RecordSet::Insert);
    EXPECT_EQ(rs->text(QStringLiteral("Email")), QStringLiteral("zs@example.com"));
    rs->setValue(QStringLiteral("Name"), QStringLiteral("张三丰"));
    // Leaving the grid posts the pasted row; its stored TypeID is 501, the selected group, not a
    // value set by the test.
    outside->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rs->state(), RecordSet::Browse);
    QueryResult r;
    dm->db().select(QStringLiteral("SELECT TypeID FROM AC_Address WHERE Name = '张三丰'"), {}, &r);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.text(0, QStringLiteral("TypeID")), QStringLiteral("501"));

    g->setFocus();
    pages->insertRecord();
    EXPECT_EQ(rs->text(QStringLiteral("TypeID")), QStringLiteral("501"));
    pages->cancelEdit();

    // Scrolled sideways, the name column stays; a click on it selects its row.
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // Scrolled to the far right, the frozen view that keeps the name column must be visible before
    // it can be clicked.
    ASSERT_TRUE(g->frozenView() && g->frozenView()->isVisible());
    rs->setRecNo(1);
    QTableView* fz = g->frozenView();
    // The frozen view's row 1 is the second record, and recNo counts from 1, so the click moves
    // the record set from 1 to 2.
    QTest::mouseClick(fz->viewport(), Qt::LeftButton, {}, fz->visualRect(fz->model()->index(1, 0)).center());
    EXPECT_EQ(rs->recNo(), 2);
    // Back at the left edge the frozen view hides again.
    g->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_FALSE(fz->isVisible());

    // Sorting by the group column: TypeID, then Name.
    g->toggleSort(g->columnOf(QStringLiteral("TypeName")));
    EXPECT_EQ(rs->sort(), QStringLiteral("TypeID ASC, Name ASC"));
    g->toggleSort(g->columnOf(QStringLiteral("TypeName")));
    EXPECT_EQ(rs->sort(), QStringLiteral("TypeID DESC, Name ASC"));

    // Delete after the question.
    const int before = rs->recordCount();
    // deleteRecord asks first; the count dropping by one shows the question let the delete go
    // ahead.
    pages->deleteRecord();
    EXPECT_EQ(rs->recordCount(), before - 1);
    // Alternate row colours.
    EXPECT_EQ(g->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(254, 216, 238));
}

TEST_F(PlanAndSide, FavouritesRowsAndLinks)
{
    // Row 2 has an empty URL, so clicking both URL cells should open only the first.
    dm->db().exec(QStringLiteral("INSERT INTO AC_Memo (ID, Name, TypeID, URL, Description, UserID) VALUES "
                                 "(1, '新浪', '601', 'sina.com.cn', '', 1), (2, '空', '601', '', '', 1)"));
    dm->favourites->reopen();
    selectNode(QStringLiteral("6"), QStringLiteral("0"));
    RecordGrid* g = pages->favouritesGrid;
    RecordSet* rs = dm->favourites;
    ASSERT_EQ(rs->recordCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QRect r = g->visualRect(g->model()->index(row, g->columnOf(QStringLiteral("URL"))));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("sina.com.cn")}); // as typed, no scheme added

    g->setFocus();
    pages->insertRecord();
    ASSERT_EQ(rs->state(), RecordSet::Insert);
    // Inserting also puts the grid into editing mode.
    EXPECT_TRUE(g->isEditingMode());
    rs->setValue(QStringLiteral("Name"), QStringLiteral("网易"));
    rs->setValue(QStringLiteral("TypeID"), QStringLiteral("601"));
    pages->editRecord(); // already editing: stays
    // Focus leaving posts the new row, giving three.
    outside->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rs->recordCount(), 3);
    ASSERT_TRUE(rs->locate(QStringLiteral("Name"), QStringLiteral("网易")));
    g->setFocus();
    pages->editRecord();
    rs->setValue(QStringLiteral("URL"), QStringLiteral("163.com"));
    // Cancelling the edit restores the stored URL, so the 163.com set just before is not kept.
    pages->cancelEdit();
    EXPECT_EQ(rs->text(QStringLiteral("URL")), QString());
    EXPECT_EQ(g->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(228, 255, 225));
    EXPECT_EQ(g->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 245, 232));
}

TEST_F(PlanAndSide, LinksOpenOnlyWebAddresses)
{
    // Rows may come from an imported file: a click must not start a local program.
    dm->db().exec(QStringLiteral(
        "INSERT INTO AC_Memo (ID, Name, TypeID, URL, Description, UserID) VALUES "
        "(1, 'a', '601', 'file:///tmp/run.desktop', '', 1), (2, 'b', '601', '/usr/bin/xterm', '', 1), "
        "(3, 'c', '601', 'https://example.com/x', '', 1), (4, 'd', '601', 'ftp.example.com', '', 1), "
        "(5, 'e', '601', 'javascript:alert(1)', '', 1)"));
    dm->favourites->reopen();
    selectNode(QStringLiteral("6"), QStringLiteral("0"));
    RecordGrid* g = pages->favouritesGrid;
    ASSERT_EQ(dm->favourites->recordCount(), 5);
    // Of the five stored URLs, only the https address and the bare host name reach the desktop;
    // the file URL, the absolute path and the javascript: text open nothing.
    for (int row = 0; row < 5; ++row) {
        const QRect r = g->visualRect(g->model()->index(row, g->columnOf(QStringLiteral("URL"))));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_EQ(desktop.opened, (QStringList{QStringLiteral("https://example.com/x"), QStringLiteral("ftp.example.com")}));
}

TEST_F(PlanAndSide, TheSelectedGroupIsRememberedForLaterNewRows)
{
    // Each case names a grid's record set, a child group, and the root node with its flag.
    const struct {
        RecordSet* rs;
        RecordGrid* g;
        QString group, root, rootFlag;
    } cases[] = {{dm->addressBook, pages->addressGrid, QStringLiteral("502"), QStringLiteral("5"), QStringLiteral("0")},
                 {dm->favourites, pages->favouritesGrid, QStringLiteral("601"), QStringLiteral("6"), QStringLiteral("0")}};
    for (const auto& c : cases) {
        selectNode(c.group, c.root);
        c.g->setFocus();
        pages->insertRecord();
        ASSERT_EQ(c.rs->state(), RecordSet::Insert);
        // A new row in a selected group starts with that group's TypeID.
        EXPECT_EQ(c.rs->text(QStringLiteral("TypeID")), c.group);
        pages->cancelEdit();
        // On the root the next new row still starts in that group.
        selectNode(c.root, c.rootFlag);
        c.g->setFocus();
        pages->insertRecord();
        EXPECT_EQ(c.rs->text(QStringLiteral("TypeID")), c.group) << c.root.toStdString();
        pages->cancelEdit();
    }
}

// A double-click on a cell of a row being browsed starts editing on that
// cell: what is typed next goes into the clicked column, never into the
// column the rules focus first (the name).
TEST_F(PlanAndSide, DoubleClickEditsTheClickedCell)
{
    dm->db().exec(QStringLiteral("INSERT INTO AC_Memo (ID, Name, TypeID, URL, Description, UserID) VALUES "
                                 "(1, '新浪', '601', 'sina.com.cn', '新闻', 1), (2, '网易', '601', '', '', 1)"));
    dm->favourites->reopen();
    selectNode(QStringLiteral("6"), QStringLiteral("0"));
    RecordGrid* g = pages->favouritesGrid;
    RecordSet* rs = dm->favourites;
    ASSERT_EQ(rs->recordCount(), 2);
    const int column = g->columnOf(QStringLiteral("Description"));
    ASSERT_GE(column, 0);
    int row = 0; // the list is sorted by pinyin: find 新浪's row
    while (row < rs->recordCount() && rs->value(row, QStringLiteral("Name")).toString() != QStringLiteral("新浪"))
        ++row;
    ASSERT_LT(row, rs->recordCount());
    const QRect r = g->visualRect(g->model()->index(row, column));
    // The double-click lands on the Description cell of 新浪's row and must enter edit state with
    // the current column still Description.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
    ASSERT_EQ(rs->state(), RecordSet::Edit);
    EXPECT_EQ(g->currentIndex().column(), column);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Text goes to the focused editor; Down then commits the editor and posts the record,
    // returning the set to browse.
    QTest::keyClicks(editor, QStringLiteral("XYZ"));
    key(Qt::Key_Down);
    EXPECT_EQ(rs->state(), RecordSet::Browse);
    QueryResult stored;
    dm->db().select(QStringLiteral("SELECT Name, Description FROM AC_Memo WHERE ID = 1"), {}, &stored);
    // The stored row keeps its name and has the typed letters in Description.
    EXPECT_EQ(stored.text(0, QStringLiteral("Name")), QStringLiteral("新浪"));
    EXPECT_TRUE(stored.text(0, QStringLiteral("Description")).contains(QStringLiteral("XYZ")));
}

TEST_F(PlanAndSide, CellEditorsStopAtTheColumnsLengthAndKeepALongerOldValueWhole)
{
    const QString old(60, QChar(0x65E7)); // an older file's name, longer than the column's 50
    dm->db().exec(QStringLiteral("INSERT INTO AC_Memo (ID, Name, TypeID, URL, Description, UserID) VALUES "
                                 "(1, ?, '601', '', '', 1)"),
                  {old});
    dm->favourites->reopen();
    selectNode(QStringLiteral("6"), QStringLiteral("0"));
    RecordGrid* g = pages->favouritesGrid;
    struct Case {
        const char* column;
        // Expected maxLength of the cell editor for the column.
        int most;
        QString text;
    } cases[] = {
        {"Name", 60, old},
        {"Description", 250, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QModelIndex cell = g->model()->index(0, g->columnOf(QString::fromLatin1(c.column)));
        g->scrollTo(cell);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // The Name editor's limit grows to the old value's 60 characters, so opening it keeps the
        // value whole, while Description keeps its limit of 250.
        EXPECT_EQ(editor->maxLength(), c.most);
        EXPECT_EQ(editor->text(), c.text);
        // Escape closes the editor and cancel drops the edit state, so the next case starts from
        // browse.
        key(Qt::Key_Escape);
        dm->favourites->cancel();
        g->setFocus();
        // Waiting past the double-click interval keeps the next case's first click from pairing
        // with this case's clicks.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    QueryResult stored;
    dm->db().select(QStringLiteral("SELECT Name FROM AC_Memo WHERE ID = 1"), {}, &stored);
    // After both cases the 60-character name is stored unchanged, not cut to 50.
    EXPECT_EQ(stored.text(0, QStringLiteral("Name")), old);
}
