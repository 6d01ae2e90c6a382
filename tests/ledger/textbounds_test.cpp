// A text is refused where it is typed when its column, or an export and the
// import that reads it back, would not keep it exactly: too long for the
// column, a control character, a space at either end. Each service names the
// field by the caption the user sees; a value stored before stays editable.
#include "ledgerfixture.h"

#include "notebook.h"

#include <functional>

namespace {

QString tooLong(const char* caption, int most)
{
    return QStringLiteral("%1不能超过%2个字符（现有%3个），请删减后再保存！").arg(QString::fromUtf8(caption)).arg(most).arg(most + 1);
}
QString control(const char* caption)
{
    return QStringLiteral("%1中不能有换行符、制表符等控制字符，请删除后再保存！").arg(QString::fromUtf8(caption));
}
QString ends(const char* caption)
{
    return QStringLiteral("%1的开头和结尾不能是空格，请删除后再保存！").arg(QString::fromUtf8(caption));
}

} // namespace

class TextBoundsTest : public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        addType(QStringLiteral("501"), QStringLiteral("同事"), QStringLiteral("5"), false);
        addType(QStringLiteral("601"), QStringLiteral("新闻"), QStringLiteral("6"), false);
    }
    int count(const QString& table)
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT count(*) FROM %1 WHERE UserID = 1").arg(table), {}, &r);
        return int(r.value(0, 0).toLongLong());
    }
    static bool yes(const QString&) { return true; }
};

TEST_F(TextBoundsTest, EveryServiceRefusesATextItsColumnOrAnExportWouldNotKeep)
{
    // One field of each service and book, written on a new row.
    using Write = std::function<WriteResult(const QString&)>;
    auto address = [this](int detail) -> Write {
        return [this, detail](const QString& text) {
            SideBookRow r = rules->addressBook().proposal();
            r.name = detail < 0 ? text : QStringLiteral("李四");
            r.group = QStringLiteral("501");
            r.details = QStringList(9, QString());
            if (detail >= 0)
                r.details[detail] = text;
            return rules->addressBook().add(r, yes);
        };
    };
    struct Service {
        const char* what;
        const char* table;
        const char* column;
        const char* caption;
        int most;
        Write write;
    } services[] = {
        {"address name", "AC_Address", "Name", "姓名", 50, address(-1)},
        {"address birthday", "AC_Address", "Birthday", "生日", 20, address(4)},
        {"address e-mail", "AC_Address", "Email", "Email", 255, address(2)},
        {"address remarks", "AC_Address", "Misc", "备注", 250, address(8)},
        {"favourite link", "AC_Memo", "URL", "网址", 255,
         [this](const QString& text) {
             SideBookRow r = rules->favourites().proposal();
             r.group = QStringLiteral("601");
             r.details = QStringList{text, QString()};
             return rules->favourites().add(r, yes);
         }},
        {"favourite name", "AC_Memo", "Name", "名称", 50,
         [this](const QString& text) {
             SideBookRow r = rules->favourites().proposal();
             r.name = text;
             r.group = QStringLiteral("601");
             return rules->favourites().add(r, yes);
         }},
        {"plan", "AC_Plan", "Description", "说明", 250,
         [this](const QString& text) {
             PlanRow r = rules->plan().proposal();
             r.type = PlanRow::kOnceOut;
             r.description = text;
             return rules->plan().add(r);
         }},
    };
    for (const Service& s : services) {
        const QString fill(s.most, QChar(0x5B57));
        struct Kind {
            QString text;
            QString message; // empty: written
        } kinds[] = {
            {fill, QString()},
            {QStringLiteral("引号'\"%_ <b>"), QString()},
            {fill + QLatin1Char('x'), tooLong(s.caption, s.most)},
            {QStringLiteral("甲\t乙"), control(s.caption)},
            {QStringLiteral("甲\n乙"), control(s.caption)},
            {QStringLiteral("甲") + QChar(0x01), control(s.caption)},
            {QStringLiteral(" 甲"), ends(s.caption)},
            {QStringLiteral("甲 "), ends(s.caption)},
        };
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(s.what) + ": " + k.text.left(8).toStdString());
            const int before = count(QString::fromLatin1(s.table));
            const WriteResult r = s.write(k.text);
            if (k.message.isEmpty()) {
                EXPECT_TRUE(r) << r.message.toStdString();
                EXPECT_EQ(count(QString::fromLatin1(s.table)), before + 1);
                continue;
            }
            EXPECT_EQ(r.outcome, WriteResult::Refused);
            EXPECT_EQ(r.message, k.message);
            EXPECT_EQ(r.field, QString::fromLatin1(s.column));
            EXPECT_EQ(count(QString::fromLatin1(s.table)), before);
        }
    }
}

TEST_F(TextBoundsTest, AValueStoredBeforeStaysEditableUntilItIsChanged)
{
    // An older file's row: a remark longer than its column, ending in a space.
    const QString old = QString(300, QChar(0x5B57)) + QLatin1Char(' ');
    ASSERT_TRUE(dm->db().exec(QStringLiteral("INSERT INTO AC_Address (ID, Name, TypeID, Misc, UserID) "
                                             "VALUES (1, '张三', '501', ?, 1)"),
                              {old}));
    SideBook& book = rules->addressBook();
    SideBookRow stored;
    stored.number = 1;
    stored.name = QStringLiteral("张三");
    stored.group = QStringLiteral("501");
    stored.details = QStringList(9, QString());
    stored.details[8] = old;
    SideBookRow row = stored;
    row.details[0] = QStringLiteral("010-1234");
    EXPECT_TRUE(book.change(stored, row, yes));
    QueryResult r;
    dm->db().select(QStringLiteral("SELECT Phone, Misc FROM AC_Address WHERE UserID = 1 AND ID = 1"), {}, &r);
    EXPECT_EQ(r.text(0, "Phone"), QStringLiteral("010-1234"));
    EXPECT_EQ(r.text(0, "Misc"), old);
    // Changed, the remark must fit.
    SideBookRow again = row;
    again.details[8] = old + QLatin1Char('x');
    const WriteResult refused = book.change(row, again, yes);
    EXPECT_EQ(refused.field, QStringLiteral("Misc"));
    EXPECT_EQ(refused.message, QStringLiteral("备注不能超过250个字符（现有302个），请删减后再保存！"));
}

TEST_F(TextBoundsTest, ANotebookPageKeepsItsMarkupAndIsBoundedOnlyInLength)
{
    Notebook notebook(*dm, 1);
    NotePage p;
    p.date = QDate(2026, 3, 1);
    p.title = QString(51, QChar(0x5B57));
    const WriteResult title = notebook.add(p);
    EXPECT_EQ(title.field, QStringLiteral("Title"));
    EXPECT_EQ(title.message, QStringLiteral("标题不能超过50个字符（现有51个），请删减后再保存！"));
    p.title = QStringLiteral("账本 "); // saved as typed, while typing goes on
    p.content = QStringLiteral("<p>第一行</p>\n<p>\t  第二行  </p>\n");
    ASSERT_TRUE(notebook.add(p));
    EXPECT_EQ(notebook.page(p.id).content, p.content);
    NotePage longer = p;
    longer.content = QString(NotePage::kContentLength + 1, QLatin1Char('a'));
    const WriteResult r = notebook.save(p, longer);
    EXPECT_EQ(r.outcome, WriteResult::Refused);
    EXPECT_EQ(r.field, QStringLiteral("Content"));
    EXPECT_EQ(r.message, QStringLiteral("正文不能超过1000000个字符（现有1000001个），请删减后再保存！"));
    EXPECT_EQ(notebook.page(p.id).content, p.content);
}

TEST_F(TextBoundsTest, ACategoryNameTheCatalogueMayNotHoldIsRefusedWithABox)
{
    Catalogue catalogue(dm.get());
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {QString(51, QChar(0x5B57)), QStringLiteral("分类名称不能超过50个字符（现有51个），请删减后再保存！")},
        {QStringLiteral("餐饮\t外卖"), control("分类名称")},
        {QStringLiteral("餐饮 "), ends("分类名称")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(8).toStdString());
        folder.messages.clear();
        EXPECT_TRUE(catalogue.create(c.name, QStringLiteral("2"), true).isEmpty());
        ASSERT_EQ(folder.messages.count(), 1);
        EXPECT_EQ(folder.messages.last().text, c.message);
        Catalogue::Refusal refusal = Catalogue::Refusal::None;
        EXPECT_TRUE(catalogue.createQuietly(c.name, QStringLiteral("2"), true, &refusal).isEmpty());
        EXPECT_EQ(refusal, Catalogue::Refusal::BadName);
        EXPECT_FALSE(Catalogue::messageOf(refusal).isEmpty());
        folder.messages.clear();
        EXPECT_FALSE(catalogue.rename(QStringLiteral("201"), c.name, true));
        ASSERT_EQ(folder.messages.count(), 1);
        EXPECT_EQ(folder.messages.last().text, c.message);
    }
    QueryResult r;
    dm->db().select(QStringLiteral("SELECT count(*) FROM AC_Type WHERE TypeName LIKE '%餐饮%' OR length(TypeName) > 50"), {}, &r);
    EXPECT_EQ(r.value(0, 0).toLongLong(), 0);
    const QString fifty(50, QChar(0x5B57));
    EXPECT_FALSE(catalogue.create(fifty, QStringLiteral("2"), true).isEmpty());
    // An older file's over-long name stays while only the flag changes.
    const QString old(60, QChar(0x65E7));
    ASSERT_TRUE(dm->db().exec(QStringLiteral("UPDATE AC_Type SET TypeName = ? WHERE UserID = 1 AND TypeID = '202'"), {old}));
    folder.messages.clear();
    EXPECT_TRUE(catalogue.rename(QStringLiteral("202"), old, false));
    EXPECT_EQ(folder.messages.count(), 0);
}
