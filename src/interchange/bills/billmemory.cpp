#include "billmemory.h"

#include "branch.h"
#include "datamodule.h"

void BillMemory::load()
{
    const int user = dm_.currentUserId();
    accounts.clear();
    rules.clear();
    payees.clear();
    orders.clear();
    if (dm_.query(QStringLiteral("SELECT Method, TypeID FROM AC_BillAccount WHERE UserID = ?"), {user})) {
        const QueryResult r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i)
            accounts.insert(r.text(i, QStringLiteral("Method")), r.text(i, QStringLiteral("TypeID")));
    }
    if (dm_.query(QStringLiteral("SELECT MatchOn, Keyword, TypeID FROM AC_BillRule WHERE UserID = ? ORDER BY RuleNo"),
                  {user})) {
        const QueryResult r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i)
            rules << BillRule{r.text(i, QStringLiteral("MatchOn")), r.text(i, QStringLiteral("Keyword")),
                              r.text(i, QStringLiteral("TypeID"))};
    }
    if (rules.isEmpty())
        rules = defaultRules();
    if (dm_.query(QStringLiteral("SELECT Payee, TypeID FROM AC_BillPayee WHERE UserID = ?"), {user})) {
        const QueryResult r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i)
            payees.insert(r.text(i, QStringLiteral("Payee")), r.text(i, QStringLiteral("TypeID")));
    }
    if (dm_.query(QStringLiteral("SELECT OrderNo FROM AC_BillOrder WHERE UserID = ?"), {user})) {
        const QueryResult r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i)
            orders.insert(r.text(i, QStringLiteral("OrderNo")));
    }
}

QList<BillRule> BillMemory::defaultRules()
{
    // Keywords of payees and products first: they say more than the service's class.
    static const struct { const char* on; const char* keywords; const char* category; } table[] = {
        {"2", "滴滴|地铁|公交|高德打车|曹操出行|12306|铁路|加油|停车|哈啰|航空", "各类车费"},
        {"2", "美团外卖|饿了么|肯德基|麦当劳|星巴克|瑞幸|餐厅|饭店|面馆|奶茶", "享受美食"},
        {"2", "中国移动|中国联通|中国电信|话费|宽带", "通讯费用"},
        {"2", "电费|水费|燃气|物业|房租|国家电网", "房租水电"},
        {"2", "书店|图书|当当|新华书店", "阅读书籍"},
        {"2", "优衣库|服饰|鞋", "购买服饰"},
        {"2", "工资|代发", "工资"},
        {"2", "服务费|手续费", "其它支出"},
        {"1", "餐饮美食|美食", "享受美食"},
        {"1", "交通出行|爱车养车", "各类车费"},
        {"1", "日用百货|超市|家居家装", "日常用品"},
        {"1", "服饰装扮", "购买服饰"},
        {"1", "充值缴费|通讯", "通讯费用"},
        {"1", "住房物业|生活缴费", "房租水电"},
        {"1", "文化休闲|教育培训", "阅读书籍"},
        {"1", "转账红包|微信红包|转账|亲友代付", "人情往来"},
        {"1", "收入|二维码收款|群收款", "其它收入"},
        {"1", "商户消费|扫二维码付款|生活服务|医疗健康|酒店旅游|数码电器|美容美发", "其它支出"},
    };
    QHash<QString, QString> byName;
    if (dm_.query(QStringLiteral("SELECT TypeID, TypeName FROM AC_Type WHERE UserID = ? AND TypeFlag IN (?, ?) "
                                 "AND UseFlag <> '0' ORDER BY TypeID"),
                  {dm_.currentUserId(), classCode(Branch::Expense), classCode(Branch::Income)})) {
        const QueryResult r = dm_.lastResult();
        for (int i = r.size() - 1; i >= 0; --i)
            byName.insert(r.text(i, QStringLiteral("TypeName")).trimmed(), r.text(i, QStringLiteral("TypeID")));
    }
    QList<BillRule> out;
    for (const auto& t : table) {
        const QString code = byName.value(QString::fromUtf8(t.category));
        if (code.isEmpty())
            continue;
        for (const QString& k : QString::fromUtf8(t.keywords).split(QLatin1Char('|')))
            out << BillRule{QString::fromUtf8(t.on), k, code};
    }
    return out;
}

bool BillMemory::saveRules(const QList<BillRule>& list)
{
    const int user = dm_.currentUserId();
    if (!dm_.exec(QStringLiteral("DELETE FROM AC_BillRule WHERE UserID = ?"), {user}))
        return false;
    int no = 1;
    for (const BillRule& r : list) {
        if (r.keyword.trimmed().isEmpty() || r.category.isEmpty())
            continue;
        if (!dm_.exec(QStringLiteral("INSERT INTO AC_BillRule VALUES (?, ?, ?, ?, ?)"),
                      {user, no++, r.matchOn, r.keyword.trimmed().left(100), r.category}))
            return false;
    }
    rules = list;
    return true;
}
