#pragma once
// The phone service started on loopback over HTTPS for a test folder with two
// members, 张三 (1, password "abc", the common catalogue) and 李四 (2), and a
// client that talks to it as a phone would: real TLS, trusting only the
// service's own certificate.

#include "clock.h"
#include "ledgerinvariants.h"
#include "passwords.h"
#include "phonenetwork.h"
#include "phoneservice.h"
#include "phonestore.h"
#include "userfixture.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

struct HttpAnswer {
    int status = 0;
    QJsonObject body;
    QByteArray raw;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QHash<QByteArray, QByteArray> headers;
};

class PhoneFixture : public UserFixture {
protected:
    void SetUp() override
    {
        signIn();
        addCommonTypes();
        dm->db().exec(QStringLiteral("UPDATE AC_User SET PassWd = ? WHERE UserID = 1"), {Passwords::hash(QStringLiteral("abc"))});
        addUserRow(dm->db(), 2, QStringLiteral("李四"), QStringLiteral("xyz"));
        dm->db().exec(QStringLiteral("INSERT INTO AC_Type VALUES ('101', '李四的钱包', '1', 0, '1', 0, 2)"));
        dm->db().exec(QStringLiteral("INSERT INTO AC_Type VALUES ('201', '零食', '2', 0, '1', 1, 2)"));
        service = std::make_unique<PhoneService>(*dm);
        startService();
    }

    void startService(bool plainHttp = false)
    {
        PhoneService::Options o;
        o.loopbackOnly = true;
        o.plainHttp = plainHttp;
        QString error;
        ASSERT_TRUE(service->start(o, &error)) << error.toStdString();
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates({service->certificate().certificate()});
        sslConfig = ssl;
    }

    QString base() const { return service->pageUrl().replace(QStringLiteral("localhost"), QStringLiteral("127.0.0.1")); }

    HttpAnswer call(const QByteArray& method, const QString& path, const QByteArray& body = QByteArray(),
                    const QString& token = QString(), QNetworkAccessManager* via = nullptr)
    {
        QNetworkAccessManager& net = via ? *via : this->net;
        QNetworkRequest rq(QUrl(base() + path.mid(1)));
        rq.setSslConfiguration(sslConfig);
        rq.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        if (!token.isEmpty())
            rq.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        QNetworkReply* reply = net.sendCustomRequest(rq, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        HttpAnswer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.raw = reply->readAll();
        a.body = QJsonDocument::fromJson(a.raw).object();
        for (const auto& h : reply->rawHeaderPairs())
            a.headers.insert(h.first.toLower(), h.second);
        reply->deleteLater();
        return a;
    }
    HttpAnswer callJson(const QByteArray& method, const QString& path, const QJsonObject& body, const QString& token = QString())
    {
        return call(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }

    // Pairs a device of the member; returns its token.
    QString pair(const QString& member = QStringLiteral("张三"), const QString& password = QStringLiteral("abc"))
    {
        const QString code = service->gate().newCode();
        const HttpAnswer a = callJson("POST", QStringLiteral("/api/pair"),
                                      {{"code", code}, {"member", member}, {"password", password}, {"device", "测试手机"}});
        EXPECT_EQ(a.status, 200) << a.raw.toStdString();
        return a.body.value(QStringLiteral("token")).toString();
    }

    static QJsonObject expense(const QString& id, const QString& amount, const QString& category = QStringLiteral("201"),
                               const QString& account = QStringLiteral("101"))
    {
        return {{"id", id},         {"kind", "expense"},  {"amount", amount},
                {"category", category}, {"account", account}, {"date", Clock::today().toString(Qt::ISODate)},
                {"note", "早饭"}};
    }

    Money accountBalance(const QString& code, int user = 1)
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT Balance FROM AC_Type WHERE UserID = ? AND TypeID = ?"), {user, code}, &r);
        return r.money(0, "Balance");
    }
    int entryCount(int user = 1)
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT count(*) AS N FROM AC_List WHERE UserID = ?"), {user}, &r);
        return int(r.integer(0, "N"));
    }

    std::unique_ptr<PhoneService> service;
    QNetworkAccessManager net;
    QSslConfiguration sslConfig;
};
