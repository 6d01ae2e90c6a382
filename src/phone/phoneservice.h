#pragma once
// The small web service inside the running program that the family's phones
// reach: it serves the page's own files and hands each API request to the
// PhoneApi. It listens on loopback and this computer's private addresses
// only, over HTTPS with the program's own certificate unless plain HTTP was
// chosen, and answers on the program's event loop: a request's work is one
// short unit of work on the one connection, and reading a slow client's bytes
// never waits (the sockets are asynchronous). QtNetwork and QtHttpServer.

#include "phoneapi.h"
#include "phonecertificate.h"
#include "phonegate.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <memory>

class DataModule;
class PhoneHttpServer;

class PhoneService : public QObject {
    Q_OBJECT
public:
    explicit PhoneService(DataModule& dm, QObject* parent = nullptr);
    ~PhoneService() override;

    struct Options {
        quint16 port = 0;        // 0: any free port
        bool plainHttp = false;  // the user ticked plain HTTP
        bool loopbackOnly = false; // tests: not on the home network
    };
    // Starts listening; false with *error (Chinese) when it could not.
    bool start(const Options& options, QString* error);
    void stop();
    bool isRunning() const { return server_ != nullptr; }
    quint16 port() const { return port_; }
    bool plainHttp() const { return options_.plainHttp; }
    // What the last start was asked for (the window starts again with these).
    const Options& options() const { return options_; }
    // The addresses it listens on, the home network's first, loopback last.
    QList<QHostAddress> addresses() const { return addresses_; }
    // The page's address for the phones ("https://192.168.1.5:47801/").
    QString pageUrl() const;

    PhoneApi& api() { return api_; }
    PhoneGate& gate() { return gate_; }
    const PhoneCertificate& certificate() const { return certificate_; }

    // Switched on by this user before (PhoneService in the per-user store): the
    // program starts the service again at its next start. Off by default.
    static bool rememberedOn();
    static bool rememberedPlainHttp();
    static void remember(bool on, bool plainHttp);

    // A compaction, restore or import replaces the file: requests are answered
    // "稍后再试" until resume().
    void pause() { api_.setPaused(true); }
    void resume() { api_.setPaused(false); }

private:
    DataModule& dm_;
    PhoneGate gate_;
    PhoneApi api_;
    PhoneCertificate certificate_;
    Options options_;
    quint16 port_ = 0;
    QList<QHostAddress> addresses_;
    std::unique_ptr<PhoneHttpServer> server_;
};
