#include "phonehttpserver.h"

#include "phoneapi.h"
#include "phonenetwork.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>

namespace {

using Status = QHttpServerResponder::StatusCode;

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    default: return "OTHER";
    }
}

void send(QHttpServerResponder& responder, const QByteArray& body, const QByteArray& type, int status)
{
    responder.write(body,
                    {{"Content-Type", type},
                     {"Cache-Control", "no-store"},
                     {"X-Content-Type-Options", "nosniff"},
                     {"Referrer-Policy", "no-referrer"},
                     {"Content-Security-Policy",
                      "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; "
                      "connect-src 'self'; frame-ancestors 'none'"}},
                    Status(status));
}

} // namespace

static void initPageResources() { Q_INIT_RESOURCE(phone); }

PhoneHttpServer::PhoneHttpServer(PhoneApi& api, QObject* parent) : QAbstractHttpServer(parent), api_(api)
{
    initPageResources();
}

bool PhoneHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Nobody outside the home network gets an answer.
    if (!PhoneNetwork::isPrivate(request.remoteAddress())) {
        socket->abort();
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString path = request.url().path();
    if (path.startsWith(QLatin1String("/api/"))) {
        PhoneRequest rq;
        rq.method = methodName(request.method());
        rq.path = path;
        const QByteArray auth = request.value("Authorization");
        if (auth.startsWith("Bearer "))
            rq.token = QString::fromLatin1(auth.mid(7).trimmed());
        rq.body = request.body();
        rq.client = request.remoteAddress().toString();
        const PhoneReply reply = api_.handle(rq);
        send(responder, QJsonDocument(reply.body).toJson(QJsonDocument::Compact), "application/json; charset=utf-8",
             reply.status);
        return true;
    }
    static const struct {
        const char* path;
        const char* file;
        const char* type;
    } files[] = {
        {"/", ":/phone/index.html", "text/html; charset=utf-8"},
        {"/index.html", ":/phone/index.html", "text/html; charset=utf-8"},
        {"/app.js", ":/phone/app.js", "text/javascript; charset=utf-8"},
        {"/app.css", ":/phone/app.css", "text/css; charset=utf-8"},
        {"/icon.svg", ":/phone/icon.svg", "image/svg+xml"},
    };
    if (request.method() == QHttpServerRequest::Method::Get)
        for (const auto& f : files)
            if (path == QLatin1String(f.path)) {
                QFile file(QString::fromLatin1(f.file));
                if (file.open(QIODevice::ReadOnly)) {
                    send(responder, file.readAll(), f.type, 200);
                    return true;
                }
            }
    return false;
}

void PhoneHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const QJsonObject body{{QStringLiteral("error"), QStringLiteral("没有这个页面。")}};
    send(responder, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json; charset=utf-8", 404);
}
