#pragma once
// What a service's write came to: done, or why not. A refusal names the
// stored field at fault and the message the user is shown; a write that
// found its record changed by someone else is stale; a failed statement was
// already reported by the statement routine, and everything was rolled back.

#include <QString>

struct WriteResult {
    enum Outcome { Done, Refused, Stale, Failed };

    Outcome outcome = Done;
    QString field;
    QString message;

    static WriteResult done() { return {}; }
    static WriteResult refused(const QString& message, const QString& field = QString())
    {
        return {Refused, field, message};
    }
    static WriteResult stale(const QString& message) { return {Stale, QString(), message}; }
    static WriteResult failed() { return {Failed, QString(), QString()}; }

    bool ok() const { return outcome == Done; }
    explicit operator bool() const { return ok(); }
};
