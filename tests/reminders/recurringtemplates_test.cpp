// The recurring-entry templates as "设为定期记录..." and the "定期记录" list
// write them: the checks, and the next date worked out from the repetition,
// the end and the count.
#include "ledger.h"
#include "recurringtemplates.h"
#include "userfixture.h"

#include <gtest/gtest.h>

class RecurringTemplatesTest : public UserFixture {
protected:
    void SetUp() override
    {
        signIn();
        templates = std::make_unique<RecurringTemplates>(*dm);
    }
    RecurringTemplate rent()
    {
        RecurringTemplate t;
        t.first = QDate(2028, 1, 31);
        t.repetition = Repetition(Repetition::Months, 1);
        t.account = QStringLiteral("101");
        t.category = QStringLiteral("201");
        t.out = Money::fromRaw(25000000);
        t.mark = QStringLiteral("房租");
        return t;
    }
    RecurringTemplate stored(qint64 id)
    {
        RecurringTemplate t;
        EXPECT_TRUE(RecurringEntries::find(*dm, 1, id, &t));
        return t;
    }
    std::unique_ptr<RecurringTemplates> templates;
};

TEST_F(RecurringTemplatesTest, OnlyDaysWeeksMonthsOrYearsEveryOneOrMoreTimesAreWritten)
{
    struct Case {
        int unit, span, times;
        const char* message; // null: written
        const char* field;
    } cases[] = {
        {Repetition::Months, 0, 0, "间隔必须是大于零的整数，请重新输入！", "Span"},
        {-1, 0, 0, "间隔必须是大于零的整数，请重新输入！", "Span"},
        {-1, 1, 0, "单位必须是天、周、月或年，请重新选择！", "Type"},
        {Repetition::Once, 1, 0, "单位必须是天、周、月或年，请重新选择！", "Type"},
        {Repetition::LunarYears, 1, 0, "单位必须是天、周、月或年，请重新选择！", "Type"},
        {Repetition::Days, 1, -1, "次数不能为负，请重新输入！", "Times"},
        {Repetition::Days, 1, 0, nullptr, nullptr},
        {Repetition::Years, 3, 2, nullptr, nullptr},
    };
    qint64 lastId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + "/" + std::to_string(c.span) + "/" + std::to_string(c.times));
        RecurringTemplate t = rent();
        t.repetition = Repetition::asTyped(c.unit, c.span);
        t.times = c.times;
        const WriteResult result = templates->add(t);
        if (!c.message) {
            ASSERT_TRUE(result);
            EXPECT_EQ(t.id, ++lastId);
            EXPECT_EQ(stored(t.id).next, QDate(2028, 1, 31));
            continue;
        }
        EXPECT_EQ(result.outcome, WriteResult::Refused);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.field, QString::fromLatin1(c.field));
        EXPECT_EQ(RecurringEntries::templates(*dm, 1).size(), lastId);
    }
}

TEST_F(RecurringTemplatesTest, TheNoteFollowsTheLedgersRuleAndAnOlderOneStaysEditable)
{
    struct Case {
        QString mark;
        const char* message; // null: written
    } cases[] = {
        {QString(250, QChar(0x623F)), nullptr},
        {QString(251, QChar(0x623F)), "收支说明不能超过250个字符（现有251个），请删减后再保存！"},
        {QStringLiteral("房租\t押金"), "收支说明中不能有换行符、制表符等控制字符，请删除后再保存！"},
        {QStringLiteral(" 房租"), "收支说明的开头和结尾不能是空格，请删除后再保存！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark.left(8).toStdString());
        RecurringTemplate t = rent();
        t.mark = c.mark;
        const WriteResult result = templates->add(t);
        if (!c.message) {
            EXPECT_TRUE(result);
            continue;
        }
        EXPECT_EQ(result.outcome, WriteResult::Refused);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.field, QStringLiteral("Mark"));
    }
    EXPECT_EQ(RecurringEntries::templates(*dm, 1).size(), 1);

    // A template of an older file with a note the rule refuses: its other
    // fields change, its note only to one the rule takes.
    RecurringTemplate t = rent();
    ASSERT_TRUE(templates->add(t));
    const QString old = QStringLiteral("房租\t押金 ");
    ASSERT_TRUE(dm->db().exec(QStringLiteral("UPDATE AC_Recur SET Mark = ? WHERE ID = ?"), {old, t.id}));
    const RecurringTemplate asRead = stored(t.id);
    RecurringTemplate changed = asRead;
    changed.repetition = Repetition(Repetition::Months, 2);
    ASSERT_TRUE(templates->change(asRead, changed));
    EXPECT_EQ(stored(t.id).mark, old);
    RecurringTemplate again = stored(t.id);
    again.mark = old + QStringLiteral("1");
    EXPECT_EQ(templates->change(stored(t.id), again).field, QStringLiteral("Mark"));
}

TEST_F(RecurringTemplatesTest, AChangeWorksOutTheNextDateAndSwitchesOffAFinishedTemplate)
{
    RecurringTemplate t = rent();
    ASSERT_TRUE(templates->add(t));
    const RecurringTemplate asRead = stored(t.id);

    // Every two months from the 31st, one occurrence dealt with: March 31st.
    RecurringTemplate changed = asRead;
    changed.repetition = Repetition(Repetition::Months, 2);
    changed.done = 1;
    ASSERT_TRUE(templates->change(asRead, changed));
    EXPECT_EQ(changed.next, QDate(2028, 3, 31));
    EXPECT_TRUE(changed.enabled);
    EXPECT_EQ(stored(t.id).next, QDate(2028, 3, 31));

    // An end before the next occurrence: none left.
    const RecurringTemplate before = stored(t.id);
    RecurringTemplate ended = before;
    ended.end = QDate(2028, 3, 1);
    ASSERT_TRUE(templates->change(before, ended));
    EXPECT_FALSE(ended.next.isValid());
    EXPECT_FALSE(ended.enabled);
    EXPECT_FALSE(stored(t.id).enabled);
    EXPECT_FALSE(stored(t.id).next.isValid());

    ASSERT_TRUE(templates->remove(ended));
    EXPECT_EQ(templates->remove(ended).outcome, WriteResult::Stale);
}
