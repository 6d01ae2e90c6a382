#pragma once
// The HTTP side of the phone service: the page's files from the program's
// resources, every /api/ request to the PhoneApi, and nothing for a peer
// outside the home network. Answers carry no-store and a content policy that
// lets the page load only what the program serves.

#include <QAbstractHttpServer>

class PhoneApi;

class PhoneHttpServer : public QAbstractHttpServer {
public:
    explicit PhoneHttpServer(PhoneApi& api, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    PhoneApi& api_;
};
