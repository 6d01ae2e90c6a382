#include "qtkeyring.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("ZelkoAccount");

// Runs a keychain job to its end; true when it succeeded.
bool finish(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

} // namespace

bool QtKeyring::read(const QString& name, QString* secret)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(name);
    if (!finish(job))
        return false;
    *secret = job.textData();
    return true;
}

bool QtKeyring::write(const QString& name, const QString& secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(name);
    job.setTextData(secret);
    return finish(job);
}

bool QtKeyring::remove(const QString& name)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(name);
    return finish(job);
}
