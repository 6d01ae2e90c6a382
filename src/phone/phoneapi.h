#pragma once
// The phone page's requests, answered without any HTTP: pairing, the
// member's figures, and posting, changing and deleting entries through the
// Ledger as the paired member. The HTTP service hands every request here;
// tests and the benchmark call it directly too. QtCore only.
//
// Every answer is a status and a JSON object; a refusal carries "error", the
// Chinese message the page shows, and "field", the stored field at fault.

#include "phonegate.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

class DataModule;
class Ledger;
struct Entry;

struct PhoneRequest {
    QByteArray method; // "GET", "POST", "PUT", "DELETE"
    QString path;      // "/api/summary", "/api/entries/12", ...
    QString token;     // the device token of the Authorization header
    QByteArray body;
    QString client;    // the peer's address: each has its own request rate
};

struct PhoneReply {
    int status = 200;
    QJsonObject body;
};

class PhoneApi : public QObject {
    Q_OBJECT
public:
    // The largest request body taken; larger ones are refused unread.
    static constexpr int kMaxBody = 16 * 1024;
    static constexpr int kMaxNote = 250;

    PhoneApi(DataModule& dm, PhoneGate& gate, QObject* parent = nullptr);
    ~PhoneApi() override;

    PhoneReply handle(const PhoneRequest& request);

    // While paused (a compaction, restore or import replaces the file) every
    // request is answered "稍后再试"; the file is read again on resume.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // The messages the page is given.
    static QString busyMessage();

signals:
    // A member's entries were written from a phone: the desktop's views read them again.
    void entriesWritten();
    // A device was paired (the window lists it).
    void devicesChanged();

private:
    PhoneReply pair(const QJsonObject& body);
    PhoneReply summary(int user, qint64 device);
    PhoneReply postEntry(int user, qint64 device, const QJsonObject& body);
    PhoneReply changeEntry(int user, qint64 device, qint64 number, const QJsonObject& body);
    PhoneReply removeEntry(int user, qint64 device, qint64 number);
    // The entry as the page describes it; false with the reply to give.
    bool readDraft(Ledger& ledger, const QJsonObject& body, Entry* draft, PhoneReply* refusal);
    // The stored entry of that number (a transfer: its paying half).
    bool readStored(int user, qint64 number, Entry* stored);
    Ledger& ledgerOf(int user);

    DataModule& dm_;
    PhoneGate& gate_;
    bool paused_ = false;
    QHash<int, Ledger*> ledgers_;
    QHash<qint64, qint64> lastTouch_; // device -> when its last use was stored (gate's clock)
};
