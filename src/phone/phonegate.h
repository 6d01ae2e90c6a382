#pragma once
// Who may come in: the one-time pairing code (ten minutes), the pause after
// five wrong codes or passwords (one minute), and each client's request rate.
// Time is read through a function so that tests can move it. QtCore only.

#include <QHash>
#include <QString>
#include <functional>

class PhoneGate {
public:
    static constexpr qint64 kCodeLifeMs = 10 * 60 * 1000;
    static constexpr int kWrongTries = 5;
    static constexpr qint64 kClosedMs = 60 * 1000;

    PhoneGate();

    // Milliseconds on a steady clock; tests replace it.
    void setClock(std::function<qint64()> now) { now_ = std::move(now); }
    qint64 now() const { return now_(); }

    // A new six-digit code, valid for ten minutes; the old one is void.
    QString newCode();
    QString code() const { return codeValid() ? code_ : QString(); }
    bool codeValid() const { return !code_.isEmpty() && now() < codeExpires_; }
    // Milliseconds the code still holds, 0 when none.
    qint64 codeRemainingMs() const { return codeValid() ? codeExpires_ - now() : 0; }

    // Pairing is closed for a minute after five wrong codes or passwords.
    bool pairingClosed() const { return now() < closedUntil_; }
    // A wrong code or password; the fifth closes pairing.
    void wrongTry();
    // Checks a typed code (a wrong one counts as a wrong try).
    bool acceptCode(const QString& typed);
    // The code is used up by a successful pairing.
    void consumeCode() { code_.clear(); wrong_ = 0; }

    // Requests allowed per client: a bucket of `burst` refilled at `perSecond`.
    void setRate(double perSecond, double burst) { perSecond_ = perSecond; burst_ = burst; }
    // Takes one request of the client; false when it came too fast.
    bool admit(const QString& client);

private:
    struct Bucket {
        double tokens = 0;
        qint64 at = 0;
    };
    std::function<qint64()> now_;
    QString code_;
    qint64 codeExpires_ = 0;
    int wrong_ = 0;
    qint64 closedUntil_ = 0;
    double perSecond_ = 10;
    double burst_ = 40;
    QHash<QString, Bucket> buckets_;
};
