// The reminders the "节日设置" grid writes: the checks of a reminder in the
// order the user is told of them, and the calendar's news after each write.
#include "clock.h"
#include "ledger.h"
#include "reminderbook.h"
#include "userfixture.h"

#include <gtest/gtest.h>

class ReminderBookTest : public UserFixture {
protected:
    void SetUp() override
    {
        signIn();
        Clock::setToday(QDate(2028, 3, 10));
        book = std::make_unique<ReminderBook>(*dm);
        QObject::connect(book.get(), &ReminderBook::changed, [this] { ++news; });
    }
    void TearDown() override { Clock::setToday(QDate()); }
    int stored()
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT count(*) FROM AC_Alert WHERE UserID = 1"), {}, &r);
        return int(r.value(0, 0).toLongLong());
    }
    std::unique_ptr<ReminderBook> book;
    int news = 0;
};

TEST_F(ReminderBookTest, ChecksComeInTheirOrderAndOnlyAGoodReminderIsWritten)
{
    const QString longest(250, QLatin1Char('x'));
    struct Case {
        QDate due;
        QString text;
        int unit, span;
        const char* message; // null: written
        const char* field;
    } cases[] = {
        {QDate(), QString(), -1, 0, "日期不能为空！", "DueDate"},
        {QDate(2028, 5, 1), QStringLiteral("  "), -1, 0, "说明不能为空！", "Description"},
        {QDate(2028, 5, 1), longest + QLatin1Char('x'), -1, 0, "说明不能超过250个字符（现有251个），请删减后再保存！", "Description"},
        {QDate(2028, 5, 1), QStringLiteral("体检\n带病历"), -1, 0, "说明中不能有换行符、制表符等控制字符，请删除后再保存！", "Description"},
        {QDate(2028, 5, 1), QStringLiteral("体检 "), -1, 0, "说明的开头和结尾不能是空格，请删除后再保存！", "Description"},
        {QDate(2028, 5, 1), longest, -1, 0, "间隔必须是大于零的整数，请重新输入！", "Span"},
        {QDate(2028, 5, 1), longest, 3, -2, "间隔必须是大于零的整数，请重新输入！", "Span"},
        {QDate(2028, 5, 1), longest, -1, 1, "单位不是有效的重复方式，请重新选择！", "Type"},
        {QDate(2028, 5, 1), longest, Repetition::kUnitCount, 1, "单位不是有效的重复方式，请重新选择！", "Type"},
        {QDate(2028, 5, 1), longest, Repetition::Once, 1, nullptr, nullptr},
        {QDate(2028, 5, 1), QStringLiteral("体检 'a' %"), Repetition::LunarYears, 2, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(10).toStdString() + " " + std::to_string(c.unit) + "/" + std::to_string(c.span));
        const int before = stored();
        const int newsBefore = news;
        Reminder r = book->proposal();
        EXPECT_EQ(r.id, before + 1);
        r.due = c.due;
        r.text = c.text;
        r.repetition = Repetition::asTyped(c.unit, c.span);
        const WriteResult result = book->add(r);
        if (!c.message) {
            ASSERT_TRUE(result);
            EXPECT_EQ(stored(), before + 1);
            EXPECT_EQ(news, newsBefore + 1);
            continue;
        }
        EXPECT_EQ(result.outcome, WriteResult::Refused);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.field, QString::fromLatin1(c.field));
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(news, newsBefore);
    }
    const QList<Reminder> due = Reminders::due(*dm, 1, QDate(2028, 5, 1));
    ASSERT_EQ(due.size(), 2);
    EXPECT_EQ(due.last().text, QStringLiteral("体检 'a' %"));
    EXPECT_EQ(due.last().repetition.unit(), Repetition::LunarYears);
    EXPECT_EQ(due.last().repetition.span(), 2);
    EXPECT_EQ(due.last().since, QDate(2028, 3, 10)) << "switched on from the day it was proposed";
}

TEST_F(ReminderBookTest, ChangingAndRemovingTakeTheReminderAsRead)
{
    Reminder r = book->proposal();
    r.text = QStringLiteral("交物业费");
    ASSERT_TRUE(book->add(r));
    Reminder off = r;
    off.since = QDate();
    ASSERT_TRUE(book->change(r, off));
    EXPECT_TRUE(Reminders::due(*dm, 1, QDate(2100, 1, 1)).isEmpty());
    EXPECT_EQ(news, 2);

    ASSERT_TRUE(dm->db().exec(QStringLiteral("DELETE FROM AC_Alert")));
    const WriteResult stale = book->change(off, r);
    EXPECT_EQ(stale.outcome, WriteResult::Stale);
    EXPECT_EQ(stale.message, Ledger::staleMessage());
    EXPECT_EQ(book->remove(off).outcome, WriteResult::Stale);
    EXPECT_EQ(news, 2);
}
