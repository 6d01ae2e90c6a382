// The ledger grid driven at random as a user would: new rows, changed rows
// and deleted rows, cells typed through the grid's model, rows left with Down
// or by the post command, now and then a row refused first. After every step
// every ledger invariant holds and the grid shows every stored entry, as the
// main window refreshes it: a new entry that moved no other row is kept as
// written, and the page then shows exactly what reading it again shows.
#include "grids_fixture.h"

#include "ledgerinvariants.h"

#include <random>

class GridRandomised : public GridsFixture {
protected:
    void SetUp() override
    {
        GridsFixture::SetUp();
        if (HasFatalFailure())
            return;
        dm->db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
        pages->rangeCombo->setCurrentIndex(6); // every date
        show();
        grid = pages->ledgerGrid;
        selectNode(QStringLiteral("1"), QStringLiteral("0"));
        rules->setViewRefresh([this](qint64 standingEntry) {
            dm->refresh(dm->accounts);
            if (pages->keepPostedLedgerRow(standingEntry))
                ++keptInPlace;
            else
                pages->listRefresh(node.branch());
        });
    }
    // Every visible row as the grid shows it, in order, with its footers.
    QStringList shown()
    {
        QStringList rows;
        for (int r = 0; r < ledger()->recordCount(); ++r) {
            QStringList cells;
            for (const char* f : {"ActID", "TypeID", "ActDate", "TypeID2", "InAmount", "OutAmount", "Balance",
                                  "RelateTypeID", "Included", "Mark"})
            {
                const QVariant v = ledger()->value(r, QString::fromLatin1(f));
                cells << (v.canConvert<Money>() && !v.isNull() && v.userType() != QMetaType::QString
                              ? QString::number(v.value<Money>().raw())
                              : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        for (const char* f : {"TypeName2", "InAmount", "OutAmount"})
            rows << grid->footerText(QString::fromLatin1(f));
        return rows;
    }
    QModelIndex cell(const QString& column)
    {
        return grid->model()->index(ledger()->currentRow(), grid->columnOf(column));
    }
    // What the cell's editor hands over: a code for a list, text for the rest.
    bool type(const QString& column, const QVariant& value)
    {
        grid->setCurrentIndex(cell(column));
        return grid->model()->setData(cell(column), value, Qt::EditRole);
    }
    QString focusedColumn() const
    {
        const QModelIndex i = grid->currentIndex();
        return i.isValid() ? grid->gridModel()->columns().at(i.column()).columnName() : QString();
    }
    int storedRows()
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = 1"), {}, &r);
        return r.value(0, 0).toInt();
    }

    RecordGrid* grid = nullptr;
    int keptInPlace = 0;
};

TEST_F(GridRandomised, InvariantsHoldAfterEveryStepTypedIntoTheGrid)
{
    std::mt19937 rng(20261211);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const QStringList accounts{"101", "102", "103"};
    const QStringList categories{"201", "202", "301", "200", "300"};
    auto otherAccount = [&](const QString& a) {
        QString r;
        do
            r = accounts[pick(3)];
        while (r == a);
        return r;
    };
    auto amountText = [&] { return QStringLiteral("%1.%2").arg(1 + pick(5000)).arg(pick(100), 2, 10, QLatin1Char('0')); };
    // A third of the new rows are typed in date order after the rest, as a family types its day.
    auto dateText = [&](int step) {
        const QDate d = pick(3) == 0 ? QDate(2026, 11, 1).addDays(step / 10) : QDate(2026, 1, 1).addDays(pick(300));
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    };
    auto leaveRow = [&] {
        grid->setFocus();
        if (pick(2) == 0)
            QTest::keyClick(grid, Qt::Key_Down);
        else
            pages->postPending(Branch::Funds);
        QApplication::processEvents();
    };

    int inserts = 0, edits = 0, deletes = 0, refusals = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int op = ledger()->recordCount() < 4 ? 0 : pick(10);
        if (op < 5) {
            grid->setFocus();
            pages->insertRecord();
            ASSERT_EQ(ledger()->state(), RecordSet::Insert);
            const QString account = accounts[pick(3)];
            const QString category = categories[pick(5)];
            ASSERT_TRUE(type(QStringLiteral("ActDate"), dateText(step)));
            ASSERT_TRUE(type(QStringLiteral("TypeName2"), category));
            ASSERT_TRUE(type(QStringLiteral("TypeName"), account));
            if (category == "200" || category == "300")
                ASSERT_TRUE(type(QStringLiteral("RelateTypeName"), otherAccount(account)));
            ASSERT_TRUE(type(QStringLiteral("Mark"), QStringLiteral("第%1步 '%_").arg(step)));
            const QString side = category.startsWith('2') ? QStringLiteral("OutAmount") : QStringLiteral("InAmount");
            if (pick(6) == 0) {
                // Without an amount the row is refused: it stays as typed, the cursor on the amount.
                folder.messages.clear();
                leaveRow();
                ASSERT_EQ(folder.messages.count(), 1);
                EXPECT_EQ(folder.messages.last().text, QStringLiteral("交易金额不能为0或负！"));
                ASSERT_EQ(ledger()->state(), RecordSet::Insert);
                EXPECT_EQ(ledger()->text(QStringLiteral("TypeID2")), category);
                EXPECT_EQ(focusedColumn(), side);
                ++refusals;
            }
            ASSERT_TRUE(type(side, amountText()));
            ++inserts;
        } else if (op < 8) {
            ledger()->setRecNo(1 + pick(ledger()->recordCount()));
            grid->setFocus();
            pages->editRecord();
            ASSERT_EQ(ledger()->state(), RecordSet::Edit);
            const QString side = ledger()->text(QStringLiteral("TypeID2")).startsWith('2') ? QStringLiteral("OutAmount")
                                                                                           : QStringLiteral("InAmount");
            if (pick(2) == 0)
                ASSERT_TRUE(type(QStringLiteral("ActDate"), dateText(step)));
            if (pick(2) == 0)
                ASSERT_TRUE(type(side, amountText()));
            if (pick(3) == 0)
                ASSERT_TRUE(type(QStringLiteral("Mark"), QStringLiteral("改 %1").arg(step)));
            if (pick(4) == 0 && !ledger()->text(QStringLiteral("RelateTypeID")).isEmpty()) {
                const QString a = ledger()->text(QStringLiteral("RelateTypeID"));
                ASSERT_TRUE(type(QStringLiteral("TypeName"), otherAccount(a)));
                if (ledger()->text(QStringLiteral("TypeID")) == a)
                    ASSERT_TRUE(type(QStringLiteral("TypeName"), otherAccount(a)));
            }
            ++edits;
        } else {
            ledger()->setRecNo(1 + pick(ledger()->recordCount()));
            folder.messages.clear();
            pages->deleteRecord(); // the question is answered OK
            ASSERT_EQ(folder.messages.count(), 1);
            ++deletes;
        }
        if (ledger()->isEditing())
            leaveRow();
        ASSERT_EQ(ledger()->state(), RecordSet::Browse)
            << (folder.messages.count() ? folder.messages.last().text.toStdString() : "");
        ASSERT_TRUE(ledgerInvariantsHold(dm->db())) << "after step " << step;
        // The view shows every stored entry, transfer partners too, as a new read of it would.
        ASSERT_EQ(ledger()->recordCount(), storedRows()) << "after step " << step;
        const QStringList before = shown();
        pages->listRefresh(Branch::Funds);
        ASSERT_EQ(before, shown()) << "after step " << step;
        folder.messages.clear();
    }
    EXPECT_GT(keptInPlace, 20);
    EXPECT_GT(inserts, 100);
    EXPECT_GT(edits, 40);
    EXPECT_GT(deletes, 30);
    EXPECT_GT(refusals, 5);
}
