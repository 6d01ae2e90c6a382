// The side books: the checks of an address or a favourite, the question
// about a name already in the address book, the remembered group, and rows
// written column by column.
#include "ledgerfixture.h"

class SideBookTest : public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        addType(QStringLiteral("501"), QStringLiteral("同事"), QStringLiteral("5"), false);
        addType(QStringLiteral("601"), QStringLiteral("新闻"), QStringLiteral("6"), false);
        ASSERT_TRUE(dm->db().exec("INSERT INTO AC_Address (ID, Name, TypeID, UserID) VALUES (1, '张三', '501', 1)"));
        ASSERT_TRUE(dm->db().exec("INSERT INTO AC_Memo (ID, Name, TypeID, UserID) VALUES (1, '新浪', '601', 1)"));
    }
    int count(const QString& sql)
    {
        QueryResult r;
        dm->db().select(sql, {}, &r);
        return int(r.value(0, 0).toLongLong());
    }
    // Answers every question with answer and keeps the questions asked.
    SideBook::Ask answering(bool answer)
    {
        return [this, answer](const QString& question) {
            questions << question;
            return answer;
        };
    }
    QStringList questions;
};

TEST_F(SideBookTest, ChecksAndTheQuestionAboutANameAlreadyInTheBook)
{
    struct Case {
        bool addresses;
        const char* name;
        const char* group;
        bool answer;
        const char* message; // null: written
        const char* field;
        bool asked;
    } cases[] = {
        {true, "", "501", true, "姓名不能为空！", "Name", false},
        {true, "李四", "", true, "类别不能为空！", "TypeID", false},
        {true, "", "", true, "姓名不能为空！", "Name", false},
        {true, "李四", "501", false, nullptr, nullptr, false},
        {true, "张三", "501", false, "", "Name", true},
        {true, "张三", "501", true, nullptr, nullptr, true},
        {false, "", "601", false, nullptr, nullptr, false},
        {false, "网易", "", false, "类别不能为空！", "TypeID", false},
        {false, "新浪", "601", false, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.group);
        SideBook& book = c.addresses ? rules->addressBook() : rules->favourites();
        const QString count = QStringLiteral("SELECT count(*) FROM ") + book.book().table + " WHERE UserID = 1";
        const int before = this->count(count);
        questions.clear();
        SideBookRow row = book.proposal();
        EXPECT_EQ(row.number, before + 1);
        row.name = QString::fromUtf8(c.name);
        row.group = QString::fromUtf8(c.group);
        const WriteResult result = book.add(row, answering(c.answer));
        EXPECT_EQ(questions, c.asked ? QStringList{QStringLiteral("张三已经输入！是否要添加？")} : QStringList());
        if (!c.message) {
            EXPECT_TRUE(result);
            EXPECT_EQ(this->count(count), before + 1);
            continue;
        }
        EXPECT_EQ(result.outcome, WriteResult::Refused);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.field, QString::fromLatin1(c.field));
        EXPECT_EQ(this->count(count), before);
    }
}

TEST_F(SideBookTest, TheGroupWrittenLastStartsTheNextRowAndTheDetailsKeepTheirColumns)
{
    SideBook& book = rules->addressBook();
    EXPECT_TRUE(book.proposal().group.isEmpty());
    book.setRememberedGroup(QStringLiteral("501"));
    SideBookRow row = book.proposal();
    EXPECT_EQ(row.group, "501");
    row.name = QStringLiteral("王五");
    row.group = QStringLiteral("502");
    row.details = QStringList(book.book().details.size());
    row.details[book.book().details.indexOf("Email")] = QStringLiteral("ww@example.com");
    ASSERT_TRUE(book.add(row, answering(true)));
    EXPECT_EQ(book.proposal().group, "502");
    EXPECT_EQ(count("SELECT count(*) FROM AC_Address WHERE Name = '王五' AND TypeID = '502' AND "
                    "Email = 'ww@example.com' AND Phone IS NULL AND Misc IS NULL"),
              1);

    // A change names only what changed: another copy's new phone stays.
    ASSERT_TRUE(dm->db().exec("UPDATE AC_Address SET Phone = '123' WHERE ID = ?", {row.number}));
    SideBookRow changed = row;
    changed.name = QStringLiteral("王五一");
    ASSERT_TRUE(book.change(row, changed, answering(true)));
    EXPECT_EQ(count("SELECT count(*) FROM AC_Address WHERE Name = '王五一' AND Phone = '123'"), 1);

    // Gone meanwhile: stale, for a change and for a removal alike.
    ASSERT_TRUE(dm->db().exec("DELETE FROM AC_Address WHERE ID = ?", {row.number}));
    EXPECT_EQ(book.change(changed, row, answering(true)).outcome, WriteResult::Stale);
    EXPECT_EQ(book.remove(changed).outcome, WriteResult::Stale);
}
