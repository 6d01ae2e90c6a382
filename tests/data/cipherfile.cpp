// Writes or reads a family data file, with or without a data password, so
// that a file written by a build on one SQLCipher can be read by a build on
// another (tests/data/crossbuild.sh). Not a test program of its own:
//   cipherfile write FOLDER [PASSWORD]   makes FOLDER/Data/Account.mdb
//   cipherfile read FOLDER [PASSWORD]    exit 0 when it opens whole with its rows
#include "backuprestore.h"
#include "database.h"
#include "datamodule.h"
#include "datapassword.h"
#include "fakemessagebox.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString folder = QDir(args.at(2)).absolutePath() + QLatin1Char('/');
    const QString password = args.value(3);
    const QString path = folder + QStringLiteral("Data/Account.mdb");
    FakeMessageBox messages;
    DataModule::Services services;
    services.messages = &messages;
    const QString mark = QStringLiteral("家庭 'cross' %");

    if (args.at(1) == QLatin1String("write")) {
        QString error;
        if (!QDir().mkpath(folder + QStringLiteral("Data")) || !Schema::createDeliveredFile(path, &error))
            return 1;
        DataModule dm(folder, services);
        if (!dm.isConnected()
            || !dm.db().exec(QStringLiteral("INSERT INTO AC_User VALUES (1, ?, '', 0, '')"), {mark}))
            return 1;
        if (!password.isEmpty() && !DataPassword::change(dm, password).done)
            return 1;
        return 0;
    }
    const QString key = password.isEmpty() ? Database::fixedPassword() : DataPassword::keyIfOpens(path, password);
    if (key.isEmpty() || !DatabaseCopy::isProgramDatabase(path, {}, key)) {
        std::fprintf(stderr, "cipherfile: %s does not open\n", qPrintable(path));
        return 1;
    }
    Database db;
    QueryResult r;
    if (!db.open(path, key) || !db.select(QStringLiteral("SELECT UserName FROM AC_User WHERE UserID = 1"), {}, &r)
        || r.text(0, QStringLiteral("UserName")) != mark)
        return 1;
    return 0;
}
