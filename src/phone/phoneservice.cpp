#include "phoneservice.h"

#include "datamodule.h"
#include "phonehttpserver.h"
#include "phonenetwork.h"
#include "registry.h"

#include <QTcpServer>

PhoneService::PhoneService(DataModule& dm, QObject* parent) : QObject(parent), dm_(dm), api_(dm, gate_) {}

PhoneService::~PhoneService() = default;

bool PhoneService::start(const Options& options, QString* error)
{
    stop();
    options_ = options;
    auto server = std::make_unique<PhoneHttpServer>(api_);
    if (!options.plainHttp) {
        if (!certificate_.loadOrCreate(dm_.dataFolder(), error))
            return false;
        server->sslSetup(certificate_.certificate(), certificate_.key());
    }
    QList<QHostAddress> wanted;
    if (!options.loopbackOnly)
        wanted = PhoneNetwork::homeAddresses();
    wanted.append(QHostAddress(QHostAddress::LocalHost));
    // The first address settles the port (a free one when none is asked for);
    // the others listen on the same.
    quint16 port = options.port;
    QList<QHostAddress> listening;
    for (int i = wanted.size() - 1; i >= 0; --i) {
        const quint16 got = server->listen(wanted[i], port);
        if (got == 0)
            continue;
        port = got;
        listening.prepend(wanted[i]);
    }
    if (listening.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法启动手机记账服务：端口 %1 已被占用或不可用，请换一个端口再试。").arg(options.port);
        return false;
    }
    port_ = port;
    addresses_ = listening;
    server_ = std::move(server);
    api_.setPaused(false);
    return true;
}

void PhoneService::stop()
{
    if (!server_)
        return;
    for (QTcpServer* s : server_->servers())
        s->close();
    server_.reset();
    addresses_.clear();
    port_ = 0;
}

QString PhoneService::pageUrl() const
{
    if (!server_ || addresses_.isEmpty())
        return QString();
    QString host = addresses_.first().toString();
    if (addresses_.first().protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("%1://%2:%3/").arg(options_.plainHttp ? QStringLiteral("http") : QStringLiteral("https"), host)
        .arg(port_);
}

bool PhoneService::rememberedOn()
{
    return Registry::open()->value(QStringLiteral("PhoneService")).toString() == QLatin1String("1");
}

bool PhoneService::rememberedPlainHttp()
{
    return Registry::open()->value(QStringLiteral("PhoneHttp")).toString() == QLatin1String("1");
}

void PhoneService::remember(bool on, bool plainHttp)
{
    auto store = Registry::open();
    store->setValue(QStringLiteral("PhoneService"), on ? QStringLiteral("1") : QStringLiteral("0"));
    store->setValue(QStringLiteral("PhoneHttp"), plainHttp ? QStringLiteral("1") : QStringLiteral("0"));
}
