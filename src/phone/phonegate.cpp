#include "phonegate.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

PhoneGate::PhoneGate()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // Starts at a day so that "closed until" and "expires" of 0 are long past.
    now_ = [timer] { return timer->elapsed() + 24 * 3600 * 1000LL; };
}

QString PhoneGate::newCode()
{
    code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    codeExpires_ = now() + kCodeLifeMs;
    return code_;
}

void PhoneGate::wrongTry()
{
    if (++wrong_ >= kWrongTries) {
        wrong_ = 0;
        closedUntil_ = now() + kClosedMs;
    }
}

bool PhoneGate::acceptCode(const QString& typed)
{
    if (codeValid() && typed.trimmed() == code_)
        return true;
    wrongTry();
    return false;
}

bool PhoneGate::admit(const QString& client)
{
    const qint64 t = now();
    auto it = buckets_.find(client);
    if (it == buckets_.end()) {
        // Forget clients that have been quiet long enough to be full again.
        if (buckets_.size() > 1000)
            buckets_.clear();
        it = buckets_.insert(client, Bucket{burst_, t});
    }
    Bucket& b = it.value();
    b.tokens = qMin(burst_, b.tokens + (t - b.at) * perSecond_ / 1000.0);
    b.at = t;
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}
