// The phone service through real HTTPS on loopback: pairing, the member's
// figures, posting, changing and deleting through the ledger, and what a
// stranger, a revoked phone or a bad request gets.
#include "phonefixture.h"

#include <QFile>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QSslSocket>

#include "ledgerrules.h"

#include <cstdio>

namespace {

QJsonObject accountNamed(const QJsonObject& summary, const QString& code)
{
    for (const QJsonValue& v : summary.value(QStringLiteral("accounts")).toArray())
        if (v.toObject().value(QStringLiteral("code")).toString() == code)
            return v.toObject();
    return {};
}

} // namespace

using PhoneService_ = PhoneFixture;

TEST_F(PhoneService_, PairPostChangeDeleteAndRevokeThroughTheLedger)
{
    const QString token = pair();
    ASSERT_EQ(token.size(), 43); // 256 bits, base64url
    // Only the token's hash is kept.
    QueryResult stored;
    dm->db().select(QStringLiteral("SELECT TokenHash FROM AC_Device"), {}, &stored);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.text(0, "TokenHash"), PhoneStore::tokenHash(token));
    EXPECT_NE(stored.text(0, "TokenHash"), token);

    HttpAnswer a = callJson("POST", "/api/entries", expense("post-0001", "12.50"), token);
    ASSERT_EQ(a.status, 200) << a.raw.toStdString();
    const qint64 number = a.body.value("number").toInteger();
    EXPECT_EQ(accountBalance("101"), Money::fromRaw(-125000));

    // A retry after a lost answer books nothing more.
    a = callJson("POST", "/api/entries", expense("post-0001", "12.50"), token);
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.value("repeated").toBool());
    EXPECT_EQ(a.body.value("number").toInteger(), number);
    EXPECT_EQ(entryCount(), 1);

    // A transfer posts both halves.
    QJsonObject transfer = expense("post-0002", "100");
    transfer["kind"] = "transfer";
    transfer["counterpart"] = "102";
    ASSERT_EQ(callJson("POST", "/api/entries", transfer, token).status, 200);
    EXPECT_EQ(accountBalance("102"), Money::fromRaw(100 * Money::kScale));

    HttpAnswer summary = call("GET", "/api/summary", {}, token);
    ASSERT_EQ(summary.status, 200);
    EXPECT_EQ(summary.body.value("member").toString(), QStringLiteral("张三"));
    EXPECT_EQ(accountNamed(summary.body, "101").value("balance").toString(), QStringLiteral("-112.50"));
    EXPECT_EQ(summary.body.value("day").toObject().value("expense").toString(), QStringLiteral("12.50"));
    EXPECT_EQ(summary.body.value("expense").toArray().first().toObject().value("code").toString(), QStringLiteral("201"))
        << "the category used last comes first";
    const QJsonArray entries = summary.body.value("entries").toArray();
    ASSERT_EQ(entries.size(), 2); // a transfer once
    EXPECT_TRUE(entries.first().toObject().value("mine").toBool());

    QJsonObject changed = expense("unused-id", "20");
    changed["category"] = "202";
    a = callJson("PUT", QStringLiteral("/api/entries/%1").arg(number), changed, token);
    ASSERT_EQ(a.status, 200) << a.raw.toStdString();
    EXPECT_EQ(accountBalance("101"), Money::fromRaw(-1200000));

    a = call("DELETE", QStringLiteral("/api/entries/%1").arg(number), {}, token);
    ASSERT_EQ(a.status, 200) << a.raw.toStdString();
    EXPECT_EQ(accountBalance("101"), Money::fromRaw(-1000000));
    EXPECT_TRUE(ledgerInvariantsHold(dm->db()));

    const QVector<PhoneStore::Device> devices = PhoneStore::devices(*dm);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.first().userName, QStringLiteral("张三"));
    ASSERT_TRUE(PhoneStore::revoke(*dm, devices.first().id));
    a = call("GET", "/api/summary", {}, token);
    EXPECT_EQ(a.status, 401);
    EXPECT_EQ(a.body.value("error").toString(), QStringLiteral("本机尚未配对或已被取消授权，请重新配对。"));
}

TEST_F(PhoneService_, AMemberSeesAndChangesOnlyTheirOwnEntries)
{
    const QString zhang = pair();
    const QString li = pair(QStringLiteral("李四"), QStringLiteral("xyz"));
    const HttpAnswer a = callJson("POST", "/api/entries", expense("zhang-0001", "5"), zhang);
    ASSERT_EQ(a.status, 200);
    const QString path = QStringLiteral("/api/entries/%1").arg(a.body.value("number").toInteger());

    // 李四 has no entry of that number: nothing is found, nothing changes.
    EXPECT_EQ(call("DELETE", path, {}, li).status, 404);
    EXPECT_EQ(callJson("PUT", path, expense("x-00000001", "1"), li).status, 404);
    // An entry 李四 made at the desktop with the same number is not this phone's.
    ASSERT_EQ(callJson("POST", "/api/entries", expense("li-00000001", "7"), li).status, 200);
    dm->db().exec(QStringLiteral("DELETE FROM AC_PhonePost WHERE UserID = 2"));
    EXPECT_EQ(call("DELETE", path, {}, li).status, 403);
    EXPECT_EQ(entryCount(1), 1);
    EXPECT_EQ(entryCount(2), 1);
    const HttpAnswer summary = call("GET", "/api/summary", {}, li);
    EXPECT_EQ(accountNamed(summary.body, "101").value("name").toString(), QStringLiteral("李四的钱包"));
    EXPECT_FALSE(summary.body.value("entries").toArray().first().toObject().value("mine").toBool());
}

TEST_F(PhoneService_, WithoutAValidTokenOnlyPairingAnswers)
{
    for (const QString& token : {QString(), QStringLiteral("x"), PhoneStore::newToken()}) {
        for (const auto& [method, path] : {std::pair<QByteArray, QString>{"GET", "/api/summary"},
                                           {"POST", "/api/entries"},
                                           {"DELETE", "/api/entries/1"}}) {
            const HttpAnswer a = callJson(method, path, expense("post-0001", "1"), token);
            EXPECT_EQ(a.status, 401) << method.constData() << " " << path.toStdString();
            EXPECT_FALSE(a.raw.contains("101"));
        }
    }
    EXPECT_EQ(entryCount(), 0);
}

TEST_F(PhoneService_, PairingCodeIsOneTimeExpiresAndWrongTriesClosePairing)
{
    qint64 now = 1'000'000'000;
    service->gate().setClock([&now] { return now; });
    auto tryPair = [&](const QString& code, const QString& password = QStringLiteral("abc")) {
        return callJson("POST", "/api/pair", {{"code", code}, {"member", "张三"}, {"password", password}});
    };
    // Five wrong codes or passwords, mixed, close pairing for a minute, even for the right code.
    QString code = service->gate().newCode();
    EXPECT_EQ(tryPair(code, QStringLiteral("wrong")).body.value("error").toString(), QStringLiteral("家庭成员或密码不对。"));
    EXPECT_EQ(tryPair(QStringLiteral("000000x")).status, 403);
    EXPECT_EQ(tryPair(code, QStringLiteral("ABC")).status, 403);
    EXPECT_EQ(tryPair(QStringLiteral("")).status, 403);
    EXPECT_EQ(tryPair(code, QString()).status, 403);
    HttpAnswer a = tryPair(code);
    EXPECT_EQ(a.status, 429);
    EXPECT_TRUE(a.body.value("error").toString().contains(QStringLiteral("一分钟")));
    now += PhoneGate::kClosedMs + 1;
    EXPECT_EQ(tryPair(code).status, 200);
    EXPECT_EQ(tryPair(code).status, 403) << "a used code";

    code = service->gate().newCode();
    now += PhoneGate::kCodeLifeMs + 1;
    a = tryPair(code);
    EXPECT_EQ(a.status, 403) << "an expired code";
    EXPECT_EQ(a.body.value("field").toString(), QStringLiteral("code"));
    // The administrator keeps no entries and cannot pair.
    EXPECT_EQ(callJson("POST", "/api/pair", {{"code", service->gate().newCode()}, {"member", "管理员"}, {"password", ""}}).status,
              403);
}

TEST_F(PhoneService_, BadRequestsAreRefusedWithTheProgramsMessagesAndChangeNothing)
{
    const QString token = pair();
    dm->db().exec(QStringLiteral("INSERT INTO AC_Type VALUES ('104', '旧存折', '1', 0, '0', 0, 1)"));
    struct Case {
        const char* what;
        QJsonObject body;
        int status;
        QString message;
    };
    auto with = [](QJsonObject o, const char* key, const QJsonValue& v) { o[key] = v; return o; };
    const QJsonObject good = expense("bad-00001", "3");
    const Case cases[] = {
        {"retired account", with(good, "account", "104"), 422, QStringLiteral("交易帐户不存在或已删除，请重新选择！")},
        {"unknown category", with(good, "category", "299"), 422, QStringLiteral("不是有效的收支类型，请重新输入！")},
        {"income category as expense", with(good, "category", "301"), 422, QStringLiteral("收支类型不存在或已删除，请重新选择！")},
        {"zero amount", with(good, "amount", "0"), 422, QStringLiteral("请输入大于0的金额。")},
        {"negative amount", with(good, "amount", "-3"), 422, QStringLiteral("请输入大于0的金额。")},
        {"text amount", with(good, "amount", "三元"), 422, QStringLiteral("请输入大于0的金额。")},
        {"half-typed date", with(good, "date", "2026-02-3"), 422, QStringLiteral("日期不对，请重新选择。")},
        {"impossible date", with(good, "date", "2027-02-29"), 422, QStringLiteral("日期不对，请重新选择。")},
        {"long note", with(good, "note", QString(251, QChar(0x996D))), 422, QStringLiteral("备注太长，最多250个字。")},
        {"transfer to itself", with(with(good, "kind", "transfer"), "counterpart", "101"), 422,
         QStringLiteral("转入/转出交易时,交易帐户和对应帐户不能为同一帐户！")},
        {"no id", with(good, "id", ""), 400, QStringLiteral("提交的内容无法识别，请刷新页面后重试。")},
        {"quote in id", with(good, "id", "a'; DROP TABLE AC_List; --"), 400, QStringLiteral("提交的内容无法识别，请刷新页面后重试。")},
    };
    for (const Case& c : cases) {
        const HttpAnswer a = callJson("POST", "/api/entries", c.body, token);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.body.value("error").toString(), c.message) << c.what;
    }
    HttpAnswer a = call("POST", "/api/entries", "{\"id\": \"abc", token);
    EXPECT_EQ(a.status, 400);
    a = call("POST", "/api/entries", QByteArray(1024 * 1024, ' '), token);
    EXPECT_EQ(a.status, 413);
    EXPECT_EQ(a.body.value("error").toString(), QStringLiteral("提交的内容太大。"));
    // A quote and a % in a note are kept as typed.
    ASSERT_EQ(callJson("POST", "/api/entries", with(good, "note", "50% 'off\""), token).status, 200);
    QueryResult r;
    dm->db().select(QStringLiteral("SELECT Mark FROM AC_List"), {}, &r);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.text(0, "Mark"), QStringLiteral("50% 'off\""));
    EXPECT_TRUE(ledgerInvariantsHold(dm->db()));
}

TEST_F(PhoneService_, TooManyRequestsAndAPausedServiceAskToTryLater)
{
    const QString token = pair();
    qint64 now = 1'000'000'000;
    service->gate().setClock([&now] { return now; });
    service->gate().setRate(1, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(call("GET", "/api/summary", {}, token).status, 200);
    HttpAnswer a = call("GET", "/api/summary", {}, token);
    EXPECT_EQ(a.status, 429);
    EXPECT_EQ(a.body.value("error").toString(), QStringLiteral("请求太频繁，请稍后再试。"));

    now += 1000;
    EXPECT_EQ(call("GET", "/api/summary", {}, token).status, 200) << "one more a second later";
    now += 10'000;
    service->pause();
    a = callJson("POST", "/api/entries", expense("paused-001", "1"), token);
    EXPECT_EQ(a.status, 503);
    EXPECT_TRUE(a.body.value("error").toString().contains(QStringLiteral("稍后再试")));
    service->resume();
    EXPECT_EQ(callJson("POST", "/api/entries", expense("paused-001", "1"), token).status, 200);
    EXPECT_EQ(entryCount(), 1);
}

TEST_F(PhoneService_, ThePageIsServedByTheProgramWithAStrictPolicy)
{
    const HttpAnswer page = call("GET", "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.raw.contains("记一笔"));
    EXPECT_TRUE(page.header("Content-Security-Policy").contains("default-src 'self'"));
    EXPECT_EQ(page.header("Cache-Control"), QByteArray("no-store"));
    EXPECT_FALSE(page.raw.contains("http://")) << "no outside scripts or fonts";
    EXPECT_FALSE(page.raw.contains("https://"));
    EXPECT_EQ(call("GET", "/app.js").status, 200);
    EXPECT_EQ(call("GET", "/../Data/Account.mdb").status, 404);
    EXPECT_EQ(call("GET", "/api/nothing", {}, pair()).status, 404);
}

TEST_F(PhoneService_, TheCertificateIsMadeOnceAndReadableByTheUserOnly)
{
    const QString fingerprint = service->certificate().fingerprint();
    EXPECT_EQ(fingerprint.count(QLatin1Char(':')), 31);
    const QString keyPath = dm->dataPath(QStringLiteral("Data/phone.key"));
    EXPECT_EQ(QFile::permissions(keyPath) & 0x0077, 0) << "no group or other permissions";
    service->stop();
    startService();
    EXPECT_EQ(service->certificate().fingerprint(), fingerprint);
    EXPECT_EQ(call("GET", "/api/summary").status, 401);
}

TEST(PhoneNetwork, OnlyLoopbackAndPrivateRangesCount)
{
    const struct {
        const char* address;
        bool isPrivate;
    } cases[] = {
        {"127.0.0.1", true},     {"10.1.2.3", true},      {"172.16.0.1", true},   {"172.31.255.255", true},
        {"192.168.1.5", true},   {"::1", true},           {"fd12::1", true},      {"::ffff:192.168.0.9", true},
        {"172.32.0.1", false},   {"8.8.8.8", false},      {"100.64.0.1", false},  {"2001:db8::1", false},
        {"::ffff:8.8.8.8", false}, {"169.254.1.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhoneNetwork::isPrivate(QHostAddress(QString::fromLatin1(c.address))), c.isPrivate) << c.address;
    for (const QHostAddress& a : PhoneNetwork::homeAddresses())
        EXPECT_TRUE(PhoneNetwork::isPrivate(a));
}

TEST_F(PhoneService_, TwentyPhonesPostingAtOnceBookEveryEntryExactlyOnce)
{
    service->gate().setRate(1000, 1000);
    // The desktop's ledger view is open and read again after every phone post.
    LedgerRules rules(dm.get());
    int refreshes = 0;
    rules.setViewRefresh([&](qint64) { ++refreshes; dm->refresh(dm->entries); });
    QObject::connect(&service->api(), &PhoneApi::entriesWritten, &rules, &LedgerRules::refreshViews);

    // 1,000 entries: 50 a phone, sent in 55 requests of which every eleventh repeats the one before.
    constexpr int kPhones = 20, kEach = 55;
    QStringList tokens;
    for (int i = 0; i < kPhones; ++i)
        tokens << pair();
    std::vector<std::unique_ptr<QNetworkAccessManager>> phones;
    int finished = 0, failed = 0;
    qint64 slowest = 0;
    QEventLoop loop;
    std::function<void(int, int)> send = [&](int phone, int n) {
        if (n == kEach) {
            if (++finished == kPhones)
                loop.quit();
            return;
        }
        QJsonObject body = expense(QStringLiteral("load-%1-%2").arg(phone).arg(n), QStringLiteral("1.%1").arg(n % 100));
        if (n % 11 == 10) { // now and then a retry of the one before
            body = expense(QStringLiteral("load-%1-%2").arg(phone).arg(n - 1), QStringLiteral("1.%1").arg((n - 1) % 100));
        }
        QNetworkRequest rq(QUrl(base() + QStringLiteral("api/entries")));
        rq.setSslConfiguration(sslConfig);
        rq.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        rq.setRawHeader("Authorization", "Bearer " + tokens[phone].toLatin1());
        QElapsedTimer waited;
        waited.start();
        QNetworkReply* reply = phones[phone]->post(rq, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QObject::connect(reply, &QNetworkReply::finished, [&, reply, phone, n, waited] {
            slowest = qMax(slowest, waited.elapsed());
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                ++failed;
            reply->deleteLater();
            send(phone, n + 1);
        });
    };
    for (int i = 0; i < kPhones; ++i) {
        phones.push_back(std::make_unique<QNetworkAccessManager>());
        send(i, 0);
    }
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(finished, kPhones);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(entryCount(), 1000);
    QueryResult ids;
    dm->db().select(QStringLiteral("SELECT count(DISTINCT PostID) AS N, count(DISTINCT ActID) AS E FROM AC_PhonePost"), {}, &ids);
    EXPECT_EQ(ids.integer(0, "N"), entryCount());
    EXPECT_EQ(ids.integer(0, "E"), entryCount());
    EXPECT_TRUE(ledgerInvariantsHold(dm->db()));
    EXPECT_GT(refreshes, 0);
    EXPECT_TRUE(folder.messages.shown.isEmpty());
    RecordProperty("slowest_ms", int(slowest));
    std::printf("slowest request: %lld ms\n", static_cast<long long>(slowest));
}
