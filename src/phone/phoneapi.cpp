#include "phoneapi.h"

#include "clock.h"
#include "datamodule.h"
#include "duetoday.h"
#include "ledger.h"
#include "phonestore.h"
#include "passwords.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace {

PhoneReply refuse(int status, const QString& message, const QString& field = QString())
{
    QJsonObject o{{QStringLiteral("error"), message}};
    if (!field.isEmpty())
        o.insert(QStringLiteral("field"), field);
    return PhoneReply{status, o};
}

PhoneReply fromResult(const WriteResult& r)
{
    switch (r.outcome) {
    case WriteResult::Done:
        return PhoneReply{200, {{QStringLiteral("ok"), true}}};
    case WriteResult::Refused:
        return refuse(422, r.message, r.field);
    case WriteResult::Stale:
        return refuse(409, r.message);
    case WriteResult::Failed:
        break;
    }
    return refuse(500, QStringLiteral("保存失败，电脑上的程序已显示原因，请稍后再试。"));
}

// Two decimals, no grouping: what the page puts back into its number pad.
QString plainAmount(Money m)
{
    const qint64 cents = (m.raw() + (m.raw() < 0 ? -50 : 50)) / 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(cents) / 100)
        .arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
}

QDateTime wallClock() { return QDateTime::currentDateTime(); }

} // namespace

PhoneApi::PhoneApi(DataModule& dm, PhoneGate& gate, QObject* parent) : QObject(parent), dm_(dm), gate_(gate) {}

PhoneApi::~PhoneApi() { qDeleteAll(ledgers_); }

QString PhoneApi::busyMessage() { return QStringLiteral("电脑正在整理数据，请稍后再试。"); }

Ledger& PhoneApi::ledgerOf(int user)
{
    Ledger*& l = ledgers_[user];
    if (!l) {
        l = new Ledger(dm_, user);
        connect(l, &Ledger::entriesChanged, this, &PhoneApi::entriesWritten);
    }
    return *l;
}

PhoneReply PhoneApi::handle(const PhoneRequest& rq)
{
    if (!gate_.admit(rq.client))
        return refuse(429, QStringLiteral("请求太频繁，请稍后再试。"));
    if (paused_ || !dm_.isConnected())
        return refuse(503, busyMessage());
    if (rq.body.size() > kMaxBody)
        return refuse(413, QStringLiteral("提交的内容太大。"));
    // Checked every time: a restore or an import may have put another file in place.
    if (!PhoneStore::ensureTables(dm_))
        return refuse(503, busyMessage());
    QJsonObject body;
    if (!rq.body.isEmpty()) {
        QJsonParseError e;
        const QJsonDocument doc = QJsonDocument::fromJson(rq.body, &e);
        if (e.error != QJsonParseError::NoError || !doc.isObject())
            return refuse(400, QStringLiteral("提交的内容无法识别，请刷新页面后重试。"));
        body = doc.object();
    }
    if (rq.method == "POST" && rq.path == QLatin1String("/api/pair"))
        return pair(body);

    const std::optional<PhoneStore::Device> device = PhoneStore::findByToken(dm_, rq.token);
    if (!device)
        return refuse(401, QStringLiteral("本机尚未配对或已被取消授权，请重新配对。"));
    // The last use is kept to the minute: a write of its own per request would
    // wait for the disk a second time.
    qint64& touched = lastTouch_[device->id];
    if (touched == 0 || gate_.now() - touched >= 60'000) {
        touched = gate_.now();
        PhoneStore::touch(dm_, device->id, wallClock());
    }

    static const QRegularExpression entryPath(QStringLiteral("^/api/entries/(\\d{1,15})$"));
    const QRegularExpressionMatch m = entryPath.match(rq.path);
    if (rq.method == "GET" && rq.path == QLatin1String("/api/summary"))
        return summary(device->user, device->id);
    if (rq.method == "POST" && rq.path == QLatin1String("/api/entries"))
        return postEntry(device->user, device->id, body);
    if (rq.method == "PUT" && m.hasMatch())
        return changeEntry(device->user, device->id, m.captured(1).toLongLong(), body);
    if (rq.method == "DELETE" && m.hasMatch())
        return removeEntry(device->user, device->id, m.captured(1).toLongLong());
    return refuse(404, QStringLiteral("没有这个页面。"));
}

PhoneReply PhoneApi::pair(const QJsonObject& body)
{
    if (gate_.pairingClosed())
        return refuse(429, QStringLiteral("输错的次数太多，配对暂停一分钟，请稍后再试。"));
    if (!gate_.acceptCode(body.value(QStringLiteral("code")).toString()))
        return refuse(403, QStringLiteral("配对码不对或已过期，请看电脑上“手机记账”窗口里的配对码。"),
                      QStringLiteral("code"));
    const QString name = body.value(QStringLiteral("member")).toString().trimmed();
    const QString password = body.value(QStringLiteral("password")).toString();
    // The administrator (UserID 0) keeps no entries; a locked member may not sign in.
    const bool known = !name.isEmpty()
                       && dm_.query(QStringLiteral("SELECT UserID, UserName, PassWd FROM AC_User WHERE UserName = ? "
                                                   "AND UserID <> 0 AND LockFlag = 0"),
                                    {name})
                       && dm_.lastResult().size() == 1;
    if (!known || !Passwords::verify(dm_.lastResult().text(0, "PassWd"), password)) {
        gate_.wrongTry();
        return refuse(403, QStringLiteral("家庭成员或密码不对。"), QStringLiteral("member"));
    }
    const int userId = int(dm_.lastResult().integer(0, "UserID"));
    const QString userName = dm_.lastResult().text(0, "UserName");
    QString deviceName = body.value(QStringLiteral("device")).toString().trimmed().left(50);
    if (deviceName.isEmpty())
        deviceName = QStringLiteral("手机");
    const QString token = PhoneStore::newToken();
    if (!PhoneStore::addDevice(dm_, userId, deviceName, token, wallClock()))
        return fromResult(WriteResult::failed());
    gate_.consumeCode();
    emit devicesChanged();
    return PhoneReply{200, {{QStringLiteral("token"), token}, {QStringLiteral("member"), userName}}};
}

PhoneReply PhoneApi::summary(int user, qint64 device)
{
    const QDate today = Clock::today();
    QJsonObject out;
    out.insert(QStringLiteral("today"), today.toString(Qt::ISODate));
    if (dm_.query(QStringLiteral("SELECT UserName FROM AC_User WHERE UserID = ?"), {user}) && !dm_.lastResult().isEmpty())
        out.insert(QStringLiteral("member"), dm_.lastResult().text(0, "UserName"));

    // Names of every code the member's entries may show, retired ones too.
    QMap<QString, QString> names;
    if (dm_.query(QStringLiteral("SELECT TypeID, TypeName FROM AC_Type WHERE UserID = ? OR UserID = 0"), {user}))
        for (int i = 0; i < dm_.lastResult().size(); ++i)
            names.insert(dm_.lastResult().text(i, "TypeID"), dm_.lastResult().text(i, "TypeName"));

    // The categories used lately come first, the latest first.
    QHash<QString, QString> lastUse;
    if (dm_.query(QStringLiteral("SELECT TypeID2, max(ActDate) AS LastUse FROM (SELECT TypeID2, ActDate FROM AC_List "
                                 "WHERE UserID = ? ORDER BY ActDate DESC, ActID DESC LIMIT 200) GROUP BY TypeID2"),
                  {user}))
        for (int i = 0; i < dm_.lastResult().size(); ++i)
            lastUse.insert(dm_.lastResult().text(i, "TypeID2"), dm_.lastResult().text(i, "LastUse"));
    auto members = [&](const QString& flag, bool recentFirst, bool withBalance) {
        QJsonArray list;
        if (!dm_.query(QStringLiteral("SELECT TypeID, TypeName, Balance FROM AC_Type WHERE UserID = ? AND TypeFlag = ? "
                                      "AND UseFlag <> '0' AND length(TypeID) = 3 ORDER BY TypeID"),
                       {user, flag}))
            return list;
        struct Row {
            QString code, name, used;
            Money balance;
        };
        QVector<Row> rows;
        for (int i = 0; i < dm_.lastResult().size(); ++i)
            rows.append(Row{dm_.lastResult().text(i, "TypeID"), dm_.lastResult().text(i, "TypeName"),
                            lastUse.value(dm_.lastResult().text(i, "TypeID")), dm_.lastResult().money(i, "Balance")});
        if (recentFirst)
            std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.used > b.used; });
        for (const Row& r : rows) {
            QJsonObject o{{QStringLiteral("code"), r.code}, {QStringLiteral("name"), r.name}};
            if (withBalance)
                o.insert(QStringLiteral("balance"), r.balance.display());
            list.append(o);
        }
        return list;
    };
    out.insert(QStringLiteral("expense"), members(classCode(Branch::Expense), true, false));
    out.insert(QStringLiteral("income"), members(classCode(Branch::Income), true, false));
    out.insert(QStringLiteral("accounts"), members(classCode(Branch::Funds), false, true));

    // Income and expenses of today and of this month, transfers left out.
    auto totals = [&](const QDate& from) {
        QJsonObject o;
        if (dm_.query(QStringLiteral("SELECT sum(InAmount) AS I, sum(OutAmount) AS O FROM AC_List WHERE UserID = ? "
                                     "AND ActDate >= ? AND ActDate <= ? AND Included = 1 AND TypeID2 NOT IN (?, ?)"),
                      {user, from, today, Entry::kTransferOut, Entry::kTransferIn})
            && !dm_.lastResult().isEmpty()) {
            o.insert(QStringLiteral("income"), Money::fromRaw(dm_.lastResult().integer(0, "I")).display());
            o.insert(QStringLiteral("expense"), Money::fromRaw(dm_.lastResult().integer(0, "O")).display());
        }
        return o;
    };
    out.insert(QStringLiteral("day"), totals(today));
    out.insert(QStringLiteral("month"), totals(QDate(today.year(), today.month(), 1)));

    // The last twenty entries (a transfer once, by its paying half).
    const QVector<qint64> mine = PhoneStore::madeByDevice(dm_, user, device);
    QJsonArray entries;
    if (dm_.query(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? AND TypeID2 <> ? "
                                 "ORDER BY ActDate DESC, ActID DESC LIMIT 20"),
                  {user, Entry::kTransferIn})) {
        const QueryResult& r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i) {
            const QString category = r.text(i, "TypeID2");
            const Money in = r.money(i, "InAmount"), out = r.money(i, "OutAmount");
            const QString kind = Entry::isTransfer(category) ? QStringLiteral("transfer")
                                 : Entry::isExpense(category) ? QStringLiteral("expense")
                                                              : QStringLiteral("income");
            const qint64 number = r.integer(i, "ActID");
            entries.append(QJsonObject{
                {QStringLiteral("number"), number},
                {QStringLiteral("date"), r.date(i, "ActDate").toString(Qt::ISODate)},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("amount"), plainAmount((in - out).abs())},
                {QStringLiteral("shown"), (in - out).abs().display()},
                {QStringLiteral("category"), category},
                {QStringLiteral("categoryName"), names.value(category)},
                {QStringLiteral("account"), r.text(i, "TypeID")},
                {QStringLiteral("accountName"), names.value(r.text(i, "TypeID"))},
                {QStringLiteral("counterpart"), r.text(i, "RelateTypeID")},
                {QStringLiteral("counterpartName"), names.value(r.text(i, "RelateTypeID"))},
                {QStringLiteral("note"), r.text(i, "Mark")},
                {QStringLiteral("mine"), mine.contains(number)},
            });
        }
    }
    out.insert(QStringLiteral("entries"), entries);

    QJsonArray reminders;
    for (const Reminder& r : DueToday::find(dm_, user, today, 0).reminders)
        reminders.append(r.text);
    out.insert(QStringLiteral("reminders"), reminders);
    return PhoneReply{200, out};
}

bool PhoneApi::readDraft(Ledger& ledger, const QJsonObject& body, Entry* draft, PhoneReply* refusal)
{
    const QString kind = body.value(QStringLiteral("kind")).toString();
    Money amount;
    if (!Money::parse(body.value(QStringLiteral("amount")).toString(), &amount) || amount <= Money()
        || amount > Money::fromRaw(Q_INT64_C(100000000000) * Money::kScale)) {
        *refusal = refuse(422, QStringLiteral("请输入大于0的金额。"), Entry::fOut);
        return false;
    }
    const QDate date = QDate::fromString(body.value(QStringLiteral("date")).toString(), Qt::ISODate);
    if (!date.isValid() || date.year() < 1900 || date.year() > 2100) {
        *refusal = refuse(422, QStringLiteral("日期不对，请重新选择。"), Entry::fDate);
        return false;
    }
    const QString note = body.value(QStringLiteral("note")).toString();
    if (note.size() > kMaxNote) {
        *refusal = refuse(422, QStringLiteral("备注太长，最多%1个字。").arg(kMaxNote), Entry::fNote);
        return false;
    }
    QString category = body.value(QStringLiteral("category")).toString();
    if (kind == QLatin1String("transfer"))
        category = Entry::kTransferOut;
    else if (kind == QLatin1String("expense") ? !Entry::isExpense(category) || Entry::isTransfer(category)
             : kind == QLatin1String("income") ? Entry::isExpense(category) || Entry::isTransfer(category)
                                               : true) {
        *refusal = refuse(422, QStringLiteral("收支类型不存在或已删除，请重新选择！"), Entry::fCategory);
        return false;
    }
    Entry e;
    e.date = date;
    e.account = body.value(QStringLiteral("account")).toString();
    e.counterpart = body.value(QStringLiteral("counterpart")).toString();
    e.note = note;
    e.out = amount;
    *draft = ledger.withCategory(e, category);
    return true;
}

bool PhoneApi::readStored(int user, qint64 number, Entry* stored)
{
    if (!dm_.query(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? AND ActID = ? AND TypeID2 <> ?"),
                   {user, number, Entry::kTransferIn})
        || dm_.lastResult().size() != 1)
        return false;
    const QueryResult& r = dm_.lastResult();
    Entry& e = *stored;
    e.number = number;
    e.date = r.date(0, "ActDate");
    e.in = r.money(0, "InAmount");
    e.out = r.money(0, "OutAmount");
    e.account = r.text(0, "TypeID");
    e.category = r.text(0, "TypeID2");
    e.note = r.text(0, "Mark");
    e.counterpart = r.text(0, "RelateTypeID");
    e.included = r.boolean(0, "Included");
    e.balance = r.money(0, "Balance");
    return true;
}

PhoneReply PhoneApi::postEntry(int user, qint64 device, const QJsonObject& body)
{
    static const QRegularExpression idForm(QStringLiteral("^[A-Za-z0-9_-]{8,64}$"));
    const QString postId = body.value(QStringLiteral("id")).toString();
    if (!idForm.match(postId).hasMatch())
        return refuse(400, QStringLiteral("提交的内容无法识别，请刷新页面后重试。"));
    Ledger& ledger = ledgerOf(user);
    // A retry of a post that was booked gets the same answer and books nothing.
    if (const qint64 booked = PhoneStore::bookedNumber(dm_, user, postId))
        return PhoneReply{200, {{QStringLiteral("ok"), true}, {QStringLiteral("number"), booked},
                                {QStringLiteral("repeated"), true}}};
    Entry draft;
    PhoneReply refusal;
    if (!readDraft(ledger, body, &draft, &refusal))
        return refusal;
    DataModule::Work work(dm_);
    const WriteResult result = ledger.post(draft);
    if (!result)
        return fromResult(result);
    if (!PhoneStore::recordPost(dm_, user, postId, draft.number, device) || !work.commit())
        return fromResult(WriteResult::failed());
    PhoneReply reply = fromResult(result);
    reply.body.insert(QStringLiteral("number"), draft.number);
    return reply;
}

PhoneReply PhoneApi::changeEntry(int user, qint64 device, qint64 number, const QJsonObject& body)
{
    Entry stored;
    if (!readStored(user, number, &stored))
        return refuse(404, QStringLiteral("找不到这条记录，可能已被删除。"));
    if (!PhoneStore::madeBy(dm_, user, number, device))
        return refuse(403, QStringLiteral("只能修改或删除本机记的帐。"));
    Ledger& ledger = ledgerOf(user);
    Entry draft;
    PhoneReply refusal;
    if (!readDraft(ledger, body, &draft, &refusal))
        return refusal;
    return fromResult(ledger.change(stored, draft));
}

PhoneReply PhoneApi::removeEntry(int user, qint64 device, qint64 number)
{
    Entry stored;
    if (!readStored(user, number, &stored))
        return refuse(404, QStringLiteral("找不到这条记录，可能已被删除。"));
    if (!PhoneStore::madeBy(dm_, user, number, device))
        return refuse(403, QStringLiteral("只能修改或删除本机记的帐。"));
    return fromResult(ledgerOf(user).remove(stored));
}
