// The phone service for the browser test: a test folder with the member 张三
// (password "abc", cash and card accounts, two categories), served over HTTPS
// on loopback. It prints one line "url code spki-hash" and then answers
// commands on its standard input, one a line:
//   code       a new pairing code
//   stop       stops the service (the phone loses the computer)
//   start      starts it again on the same port
//   entries    the number of 张三's entries and the cash balance
//   invariants "ok" when every ledger invariant holds
#include "ledgerinvariants.h"
#include "phoneservice.h"
#include "testdb.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QSslKey>
#include <array>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestFolder folder;
    auto dm = folder.makeDataModule();
    addUserRow(dm->db(), 1, QStringLiteral("张三"), QStringLiteral("abc"));
    for (const auto& row : {std::array<const char*, 4>{"101", "现金", "1", "0"}, {"102", "工资卡", "1", "0"},
                            {"201", "伙食", "2", "1"}, {"202", "交通", "2", "1"}, {"301", "工资", "3", "1"}})
        dm->db().exec(QStringLiteral("INSERT INTO AC_Type VALUES (?, ?, ?, 0, '1', ?, 1)"),
                      {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]),
                       QString::fromUtf8(row[3]).toInt()});
    PhoneService service(*dm);
    PhoneService::Options options;
    options.loopbackOnly = true;
    QString error;
    if (!service.start(options, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    options.port = service.port();
    service.gate().setRate(1000, 1000);
    const QByteArray spki = QCryptographicHash::hash(service.certificate().certificate().publicKey().toDer(),
                                                     QCryptographicHash::Sha256)
                                .toBase64();
    std::printf("%s %s %s\n", qPrintable(service.pageUrl()), qPrintable(service.gate().newCode()), spki.constData());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "code") {
            std::printf("%s\n", qPrintable(service.gate().newCode()));
        } else if (command == "stop") {
            service.stop();
            std::printf("stopped\n");
        } else if (command == "start") {
            QString e;
            std::printf("%s\n", service.start(options, &e) ? "started" : qPrintable(e));
        } else if (command == "entries") {
            QueryResult r;
            dm->db().select(QStringLiteral("SELECT (SELECT count(*) FROM AC_List WHERE UserID = 1) AS N, "
                                           "(SELECT Balance FROM AC_Type WHERE UserID = 1 AND TypeID = '101') AS B"),
                            {}, &r);
            std::printf("%lld %s\n", r.integer(0, "N"), qPrintable(r.money(0, "B").plain()));
        } else if (command == "invariants") {
            const auto holds = ledgerInvariantsHold(dm->db());
            std::printf("%s\n", holds ? "ok" : holds.message());
        }
        std::fflush(stdout);
    });
    return app.exec();
}
