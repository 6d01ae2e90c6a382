// The notebook: pages written, listed newest first, found by what the reader
// sees, kept apart per member, and refused with the field named.
#include "ledgerfixture.h"
#include "notebook.h"

class NotebookTest : public LedgerFixture {
protected:
    NotePage page(const QDate& d, const QString& title, const QString& html)
    {
        NotePage p;
        p.date = d;
        p.title = title;
        p.content = html;
        return p;
    }
    QStringList titles(Notebook& book, const QString& search = QString())
    {
        QStringList out;
        for (const NotePage& p : book.pages(search))
            out << p.title;
        return out;
    }
    int rows()
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT count(*) FROM AC_Diary"), {}, &r);
        return int(r.value(0, 0).toLongLong());
    }
};

TEST_F(NotebookTest, PagesAreWrittenListedAndFoundByTheirText)
{
    Notebook book(*dm);
    NotePage a = page(QDate(2026, 3, 1), QStringLiteral("买菜"), QStringLiteral("<p>白菜 <b>3.5</b> 元 &amp; 豆腐</p>"));
    NotePage b = page(QDate(2026, 3, 8), QStringLiteral("妇女节"), QStringLiteral("<p>给妈妈买花 50% off</p>"));
    NotePage c = page(QDate(2026, 3, 1), QStringLiteral("O'Brien 来访"), QStringLiteral("<p style=\"color:red\">茶</p>"));
    for (NotePage* p : {&a, &b, &c})
        ASSERT_TRUE(book.add(*p));
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(c.id, 3);
    // Newest date first, then the newest page of a day.
    EXPECT_EQ(titles(book), (QStringList{"妇女节", "O'Brien 来访", "买菜"}));

    struct Case {
        const char* search;
        QStringList found;
    } cases[] = {
        {"豆腐", {"买菜"}},
        {"3.5 元 & 豆", {"买菜"}},  // across markup, entities read
        {"白菜 3.5", {"买菜"}},     // a bold stretch does not split the text
        {"%", {"妇女节"}},           // taken literally
        {"o'brien", {"O'Brien 来访"}}, // quote, any case
        {"color", {}},               // markup is not text
        {"豆腐给妈妈", {}},          // nor does one page run into another
        {"  ", {"妇女节", "O'Brien 来访", "买菜"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(titles(book, QString::fromUtf8(k.search)), k.found) << k.search;

    // A change writes the page as typed; the stored row is what is read back.
    NotePage changed = a;
    changed.content = QStringLiteral("<p>白菜涨价了</p>");
    changed.date = QDate(2026, 3, 9);
    ASSERT_TRUE(book.save(a, changed));
    const NotePage read = book.page(a.id);
    EXPECT_EQ(read.content, changed.content);
    EXPECT_EQ(read.date, QDate(2026, 3, 9));
    EXPECT_EQ(titles(book).first(), QStringLiteral("买菜"));

    ASSERT_TRUE(book.remove(read));
    EXPECT_EQ(book.page(a.id).id, 0);
    // Saving a change to a page removed meanwhile is stale, not a silent success.
    NotePage later = read;
    later.content = QStringLiteral("<p>又涨了</p>");
    const WriteResult stale = book.save(read, later);
    EXPECT_EQ(stale.outcome, WriteResult::Stale);
    EXPECT_EQ(rows(), 2);
}

TEST_F(NotebookTest, EachMemberHasTheirOwnPagesAndBadInputIsRefusedWithItsField)
{
    Notebook mine(*dm, 1), theirs(*dm, 2);
    NotePage p = page(QDate(2026, 1, 1), QStringLiteral("我的"), QString());
    ASSERT_TRUE(mine.add(p));
    NotePage q = page(QDate(2026, 1, 1), QStringLiteral("别人的"), QString());
    ASSERT_TRUE(theirs.add(q));
    EXPECT_EQ(q.id, 1); // numbered per member
    EXPECT_EQ(titles(mine), QStringList{"我的"});
    EXPECT_EQ(titles(theirs), QStringList{"别人的"});
    EXPECT_EQ(theirs.page(p.id).title, QStringLiteral("别人的"));
    // A member cannot remove another's page by its number.
    NotePage foreign = p;
    foreign.title = QStringLiteral("别人的");
    EXPECT_EQ(Notebook(*dm, 3).remove(foreign).outcome, WriteResult::Stale);

    struct Case {
        QDate date;
        QString title;
        const char* field;
    } cases[] = {
        {QDate(), QStringLiteral("无日期"), "Date"},
        {QDate(2026, 1, 2), QString(51, QChar(0x5B57)), "Title"},
    };
    for (const Case& c : cases) {
        NotePage bad = page(c.date, c.title, QStringLiteral("<p>内容</p>"));
        const WriteResult r = mine.add(bad);
        EXPECT_EQ(r.outcome, WriteResult::Refused);
        EXPECT_EQ(r.field, QString::fromLatin1(c.field));
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(mine.save(p, bad).outcome, WriteResult::Refused);
    }
    EXPECT_EQ(rows(), 2);
    // Fifty characters fit exactly; an empty title is allowed.
    NotePage fifty = page(QDate(2026, 1, 3), QString(50, QChar(0x5B57)), QString());
    EXPECT_TRUE(mine.add(fifty));
    NotePage untitled = page(QDate(2026, 1, 3), QString(), QStringLiteral("<p>随手记</p>"));
    EXPECT_TRUE(mine.add(untitled));
}
