// The ledger view's date ranges and criteria, the Included filter, the
// footers, literal searches, and the three search windows.
#include "grids_fixture.h"
#include "addresssearchdialog.h"
#include "favouritessearchdialog.h"
#include "ledgersearchdialog.h"

#include <QLineEdit>
#include <QPushButton>

using Filters = GridsFixture;

TEST_F(Filters, DateRangesOfEachChoice)
{
    struct Case {
        QDate today;
        int index;
        QDate start, end;
        QString caption;
    } cases[] = {
        {{2026, 12, 13}, 2, {2026, 12, 7}, {2026, 12, 13}, QStringLiteral("2026年12月7日 - 2026年12月13日")}, // Sunday
        {{2026, 12, 7}, 2, {2026, 12, 7}, {2026, 12, 13}, QString()},                                      // Monday
        {{2008, 5, 15}, 4, {2008, 4, 1}, {2008, 6, 30}, QStringLiteral("2008年4月1日 - 2008年6月30日")},
        {{2008, 12, 31}, 4, {2008, 10, 1}, {2008, 12, 31}, QString()},
        {{2008, 3, 5}, 1, {2008, 3, 5}, {2008, 3, 5}, QStringLiteral("2008年3月5日 - 2008年3月5日")},
        {{2008, 2, 10}, 3, {2008, 2, 1}, {2008, 2, 29}, QString()},
        {{2008, 2, 10}, 5, {2008, 1, 1}, {2008, 12, 31}, QString()},
        {{2008, 2, 10}, 6, QDate(), QDate(), QStringLiteral(" - ")},
    };
    for (const Case& c : cases) {
        today = c.today;
        pages->filters.computeDateRange(c.index, GridNode{QStringLiteral("1"), QStringLiteral("0")});
        EXPECT_EQ(dm->viewStart, c.start) << c.index << " " << c.today.toString().toStdString();
        EXPECT_EQ(dm->viewEnd, c.end) << c.index;
        if (!c.caption.isEmpty())
            EXPECT_EQ(pages->filters.rangeCaption(), c.caption);
    }
}

TEST_F(Filters, AllRecordsHasNoDateConditionAndShowsEveryEntry)
{
    addEntry(1, {1999, 1, 1}, QStringLiteral("101"), QStringLiteral("201"), 0, 5);
    addEntry(2, {2026, 12, 1}, QStringLiteral("101"), QStringLiteral("201"), 0, 5);
    pages->rangeCombo->setCurrentIndex(6);
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_FALSE(dm->viewCondition.contains(QStringLiteral("ActDate")));
    EXPECT_EQ(pages->dateRangeLabel->text(), QStringLiteral(" - "));
    EXPECT_EQ(ledger()->recordCount(), 2);
    EXPECT_EQ(status1, QStringLiteral("记录数：2"));
}

TEST_F(Filters, DefaultRecordsWidenToTheKthEntry)
{
    // 40 entries, one every 10 days back from today: only 3 in the last 30 days.
    for (int i = 0; i < 40; ++i)
        addEntry(i + 1, today.addDays(-10 * i), QStringLiteral("101"), QStringLiteral("201"), 0, 1);
    // Another user's entries never count.
    for (int i = 0; i < 10; ++i)
        addEntry(100 + i, today.addDays(-i), QStringLiteral("101"), QStringLiteral("201"), 0, 1, QString(), true, 2);
    pages->rangeCombo->setCurrentIndex(0);
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_EQ(dm->viewStart, today.addDays(-290)); // the 30th most recent entry
    EXPECT_EQ(ledger()->recordCount(), 30);

    // With enough entries in the last N days the range stays N days.
    dm->settings().setMinimumEntries(3);
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_EQ(dm->viewStart, today.addDays(-30));
    EXPECT_EQ(ledger()->recordCount(), 4);

    // A category without entries: the range stays today - N and the list is empty.
    selectNode(QStringLiteral("202"), QStringLiteral("2"));
    EXPECT_EQ(dm->viewStart, today.addDays(-30));
    EXPECT_EQ(ledger()->recordCount(), 0);

    // A stored day count beyond the bound (from before the bound) counts as the bound.
    dm->settings().setRecentDays(999999);
    selectNode(QStringLiteral("202"), QStringLiteral("2"));
    EXPECT_EQ(dm->viewStart, today.addDays(-Settings::kMaxRecentDays));
}

TEST_F(Filters, NodesChooseTheEntries)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5);
    addEntry(2, today, QStringLiteral("102"), QStringLiteral("202"), 0, 6);
    addEntry(3, today, QStringLiteral("102"), QStringLiteral("301"), 7, 0);
    pages->rangeCombo->setCurrentIndex(6);
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_EQ(ledger()->recordCount(), 3);
    selectNode(QStringLiteral("102"), QStringLiteral("1"));
    EXPECT_EQ(ledger()->recordCount(), 2);
    selectNode(QStringLiteral("2"), QStringLiteral("0"));
    EXPECT_EQ(ledger()->recordCount(), 2);
    selectNode(QStringLiteral("201"), QStringLiteral("2"));
    EXPECT_EQ(ledger()->recordCount(), 1);
    selectNode(QStringLiteral("3"), QStringLiteral("0"));
    EXPECT_EQ(ledger()->recordCount(), 1);
}

TEST_F(Filters, IncludedFilterReplacesOnlyItsOwnCondition)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QString(), true);
    addEntry(2, today, QStringLiteral("101"), QStringLiteral("201"), 0, 6, QString(), false);
    dm->settings().setIncludedFilter(1);
    pages->rangeCombo->setCurrentIndex(3);
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    const QString before = dm->viewCondition;
    ASSERT_TRUE(before.endsWith(QStringLiteral("AND (Included = 1) ")));
    EXPECT_EQ(ledger()->recordCount(), 1);

    pages->includedCombo->setCurrentIndex(2);
    pages->includedChosen(2);
    EXPECT_EQ(dm->settings().includedFilter(), 2);
    const QString kept = before.left(before.indexOf(QStringLiteral("AND (Included")));
    EXPECT_TRUE(kept.endsWith(QStringLiteral("AND (TypeID in (?)) ")));
    EXPECT_EQ(dm->viewCondition, kept + QStringLiteral("AND (Included = 0) "));
    EXPECT_EQ(ledger()->recordCount(), 1);
    EXPECT_EQ(ledger()->value(0, QStringLiteral("ActID")).toInt(), 2);

    pages->includedChosen(0);
    EXPECT_EQ(dm->viewCondition, kept);
    EXPECT_EQ(ledger()->recordCount(), 2);
}

TEST_F(Filters, FootersCountOnlyIncludedEntriesOfTheView)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QString(), false);
    addEntry(2, today, QStringLiteral("101"), QStringLiteral("301"), 9, 0, QString(), false);
    addEntry(3, today, QStringLiteral("102"), QStringLiteral("201"), 0, 1, QString(), true);
    // No view yet: nothing computed.
    EXPECT_FALSE(pages->filters.ledgerFooters().computed);
    pages->rangeCombo->setCurrentIndex(6);
    selectNode(QStringLiteral("101"), QStringLiteral("1"));
    EXPECT_EQ(ledger()->recordCount(), 2);
    EXPECT_EQ(pages->ledgerGrid->footerText(QStringLiteral("TypeName2")), QStringLiteral("0"));
    EXPECT_EQ(pages->ledgerGrid->footerText(QStringLiteral("InAmount")), QString());
    EXPECT_EQ(pages->ledgerGrid->footerText(QStringLiteral("OutAmount")), QString());
    EXPECT_EQ(pages->ledgerGrid->footerText(QStringLiteral("ActDate")), QStringLiteral("合计"));

    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_EQ(pages->ledgerGrid->footerText(QStringLiteral("TypeName2")), QStringLiteral("1"));
    EXPECT_EQ(pages->ledgerGrid->footerText(QStringLiteral("OutAmount")), QStringLiteral("1.00"));
}

TEST_F(Filters, DescriptionSearchMatchesQuotesAndWildcardsLiterally)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 1, QStringLiteral("打五折 50%"));
    addEntry(2, today, QStringLiteral("101"), QStringLiteral("201"), 0, 1, QStringLiteral("a_b"));
    addEntry(3, today, QStringLiteral("101"), QStringLiteral("201"), 0, 1, QStringLiteral("O'Brien"));
    addEntry(4, today, QStringLiteral("101"), QStringLiteral("201"), 0, 1, QStringLiteral("aXb 50"));
    addEntry(5, today, QStringLiteral("101"), QStringLiteral("201"), 0, 1, QStringLiteral("别人的 50% a_b O'Brien"),
             true, 2);
    struct Case {
        QString text;
        QList<int> ids;
    } cases[] = {{QStringLiteral("%"), {1}},       {QStringLiteral("_"), {2}},        {QStringLiteral("'"), {3}},
                 {QStringLiteral("a_b"), {2}},     {QStringLiteral("O'Brien"), {3}}, {QStringLiteral("50"), {1, 4}},
                 {QStringLiteral("' OR 1=1 --"), {}}};
    for (const Case& c : cases) {
        RecordFilters::LedgerQuery q;
        q.description = c.text;
        ASSERT_TRUE(pages->filters.runLedgerQuery(q));
        QList<int> ids;
        for (int r = 0; r < ledger()->recordCount(); ++r)
            ids << ledger()->value(r, QStringLiteral("ActID")).toInt();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.text.toStdString();
    }
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(Filters, LedgerSearchWindow)
{
    addEntry(1, today, QStringLiteral("101"), QStringLiteral("201"), 0, 5, QStringLiteral("午饭"));
    addEntry(2, today, QStringLiteral("102"), QStringLiteral("301"), 80, 0, QStringLiteral("工资"));
    addEntry(3, today.addDays(-40), QStringLiteral("102"), QStringLiteral("202"), 0, 3, QStringLiteral("车费"));
    LedgerSearchDialog* f = pages->ledgerSearch;
    f->prepare();
    // The window starts at today - 30 .. today.
    const QDate start = today.addDays(-30);
    EXPECT_EQ(f->startDateEdit->text(), start.toString(QStringLiteral("yyyy-MM-dd")));
    // Everything ticked: no condition.
    EXPECT_EQ(f->accountBox->codes(), QString());
    EXPECT_EQ(f->accountBox->shownText(), QStringLiteral("所有"));
    f->search();
    EXPECT_EQ(ledger()->recordCount(), 2);
    const auto chinese = [](const QDate& d) { return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()); };
    EXPECT_EQ(pages->dateRangeLabel->text(), chinese(start) + QStringLiteral(" - ") + chinese(today));

    // Nothing ticked in the accounts: "000", nothing found.
    for (int i = 0; i < f->accountBox->itemCount(); ++i)
        f->accountBox->setTicked(i, false);
    EXPECT_EQ(f->accountBox->codes(), QStringLiteral("000"));
    f->search();
    EXPECT_EQ(ledger()->recordCount(), 0);
    EXPECT_EQ(f->rememberedAccounts, QStringLiteral("000"));

    // One account ticked; the choice is remembered for the next opening.
    f->prepare();
    for (int i = 0; i < f->accountBox->itemCount(); ++i)
        f->accountBox->setTicked(i, f->accountBox->itemCode(i) == QLatin1String("102"));
    EXPECT_EQ(f->accountBox->codes(), QStringLiteral("102"));
    f->startDateEdit->setText(QStringLiteral("2026-01-01"));
    f->search();
    EXPECT_EQ(ledger()->recordCount(), 2);
    f->prepare();
    EXPECT_EQ(f->accountBox->codes(), QStringLiteral("102"));

    // In the type list Left/Right are swallowed and Space steps to the next type.
    f->show();
    f->typeCombo->setCurrentIndex(0);
    QWidget* line = f->typeCombo->lineEdit();
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Right);
    EXPECT_EQ(f->typeCombo->currentIndex(), 0);
    QTest::keyClick(line, Qt::Key_Space);
    EXPECT_EQ(f->typeCombo->currentText(), QStringLiteral("支出"));
    for (int i = 1; i < f->categoryBox->itemCount(); ++i)
        EXPECT_TRUE(f->categoryBox->itemCode(i).startsWith(QLatin1Char('2')));
    f->hide();

    // Type "收入" lists income categories only, without the separator.
    f->typeCombo->setCurrentIndex(2);
    f->fillCategories(QStringLiteral("收入"));
    for (int i = 1; i < f->categoryBox->itemCount(); ++i)
        EXPECT_TRUE(f->categoryBox->itemCode(i).startsWith(QLatin1Char('3')));
    f->fillCategories(QStringLiteral("所有"));
    bool separator = false;
    for (int i = 0; i < f->categoryBox->itemCount(); ++i)
        separator |= f->categoryBox->itemCode(i) == QLatin1String("299");
    EXPECT_TRUE(separator);

    // Amount boxes that are not numbers are refused and nothing is searched.
    f->minAmountEdit->setText(QStringLiteral("abc"));
    const int before = ledger()->recordCount();
    f->search();
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("最小金额范围错误，请重新输入！"));
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_EQ(ledger()->recordCount(), before);
    f->minAmountEdit->clear();
    f->maxAmountEdit->setText(QStringLiteral("1.2.3"));
    f->search();
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("最大金额范围错误，请重新输入！"));
    // A half-typed date is refused too.
    f->maxAmountEdit->clear();
    f->endDateEdit->setText(QStringLiteral("2026-1"));
    const int shown = folder.messages.count();
    f->search();
    EXPECT_EQ(folder.messages.count(), shown + 1);

    // After a search, the next list refresh shows the ordinary view again.
    pages->rangeCombo->setCurrentIndex(6);
    selectNode(QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_EQ(ledger()->recordCount(), 3);
}

TEST_F(Filters, AddressAndMemoSearchWindows)
{
    Database& db = dm->db();
    db.exec(QStringLiteral("INSERT INTO AC_Address (ID, Name, TypeID, Phone, Email, UserID) VALUES "
                           "(1, '张三', '501', '123', 'a@b.c', 1), (2, '李_四', '502', '456', '', 1), "
                           "(3, '王%五', '501', '789', '', 1), (4, '李_四', '501', '000', '', 2)"));
    db.exec(QStringLiteral("INSERT INTO AC_Memo (ID, Name, TypeID, URL, Description, UserID) VALUES "
                           "(1, '新浪', '601', 'http://sina.com', '新闻 100%', 1), (2, '网易', '601', 'http://163.com', "
                           "'it''s', 1)"));
    dm->addressBook->open();
    dm->favourites->open();
    selectNode(QStringLiteral("5"), QStringLiteral("0"));
    EXPECT_EQ(dm->addressBook->recordCount(), 3);
    EXPECT_EQ(status1, QStringLiteral("记录数：3"));
    selectNode(QStringLiteral("501"), QStringLiteral("5"));
    EXPECT_EQ(dm->addressBook->recordCount(), 2);

    AddressSearchDialog* a = pages->addressSearch;
    a->prepare();
    EXPECT_EQ(a->groupCombo->currentText(), QStringLiteral("所有"));
    a->nameEdit->setText(QStringLiteral("_"));
    a->search();
    ASSERT_EQ(dm->addressBook->recordCount(), 1);
    EXPECT_EQ(dm->addressBook->value(0, QStringLiteral("ID")).toInt(), 2);
    a->nameEdit->setText(QStringLiteral("%"));
    a->search();
    ASSERT_EQ(dm->addressBook->recordCount(), 1);
    EXPECT_EQ(dm->addressBook->value(0, QStringLiteral("ID")).toInt(), 3);
    a->nameEdit->clear();
    a->groupCombo->setCurrentIndex(a->groupCombo->findText(QStringLiteral("同学")));
    a->search();
    EXPECT_EQ(dm->addressBook->recordCount(), 1);
    a->prepare(); // the category is remembered
    EXPECT_EQ(a->groupCombo->currentText(), QStringLiteral("同学"));

    selectNode(QStringLiteral("6"), QStringLiteral("0"));
    FavouritesSearchDialog* m = pages->favouritesSearch;
    m->prepare();
    m->descriptionEdit->setText(QStringLiteral("%"));
    m->search();
    ASSERT_EQ(dm->favourites->recordCount(), 1);
    EXPECT_EQ(dm->favourites->value(0, QStringLiteral("ID")).toInt(), 1);
    m->descriptionEdit->setText(QStringLiteral("'"));
    m->search();
    ASSERT_EQ(dm->favourites->recordCount(), 1);
    EXPECT_EQ(dm->favourites->value(0, QStringLiteral("ID")).toInt(), 2);
    EXPECT_EQ(status1, QStringLiteral("记录数：1"));
}
