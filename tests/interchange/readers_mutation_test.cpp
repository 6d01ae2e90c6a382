// The import readers against damaged files: files the program writes, of
// every kind, mutated at random (a fixed seed, so a failure repeats) and
// read as every kind, then recognised and imported when they still look like
// a ledger. Nothing may crash or hang. A few hundred inputs run with the
// suite; ZELKO_MUTATION_INPUTS=20000 runs more on demand. Workbooks are also
// changed in their XML, inside the archive, in the ways that once took the
// stack or the memory, and their archives made to lie about their sizes.
#include "importer.h"

#include "craftedzip.h"

#include "datamodule.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

TableFile::Rows ledgerSample()
{
    TableFile::Rows rows{Importer::titles(ImportKind::Ledger)};
    const QStringList cats{QStringLiteral("伙食"), QStringLiteral("工资"), QStringLiteral("转出"), QStringLiteral("转入")};
    for (int i = 0; i < 30; ++i)
        rows << QStringList{QStringLiteral("2026-%1-%2").arg(1 + i % 12).arg(1 + i % 28), cats.at(i % 4),
                            QStringLiteral("说明 <b>&amp; %1%'\"").arg(i), i % 2 ? QStringLiteral("1,234.56") : QString(),
                            i % 2 ? QString() : QStringLiteral("78.9"), QStringLiteral("现金"), QString(),
                            i % 4 >= 2 ? QStringLiteral("工资卡") : QString()};
    rows << QStringList{QStringLiteral("合计"), QString(), QString(), QStringLiteral("1")};
    return rows;
}

QByteArray mutate(QByteArray b, std::mt19937& rng)
{
    auto pick = [&rng](int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const int edits = 1 + pick(8);
    for (int e = 0; e < edits && !b.isEmpty(); ++e) {
        const int at = pick(b.size());
        switch (pick(6)) {
        case 0: b[at] = char(pick(256)); break;                       // a byte changed
        case 1: b[at] = char(b.at(at) ^ (1 << pick(8))); break;       // a bit flipped
        case 2: b.remove(at, 1 + pick(64)); break;                    // bytes lost
        case 3: b.insert(at, b.mid(pick(b.size()), 1 + pick(512))); break; // a piece repeated
        case 4: b.truncate(at); break;                                // cut short
        default: {                                                    // a structural string
            static const char* const pieces[] = {"<table>", "</tr>", "<td>", "<!--", "<script>", "\t", "\n", "\0",
                                                 "\xFF\xFE", "\xEF\xBB\xBF", "&#x10FFFF;", "\xD0\xCF\x11\xE0"};
            const char* p = pieces[pick(12)];
            b.insert(at, QByteArray(p, p[0] ? int(qstrlen(p)) : 1));
        }
        }
    }
    return b;
}

int inputCount(int byDefault)
{
    return qEnvironmentVariableIsSet("ZELKO_MUTATION_INPUTS") ? qEnvironmentVariableIntValue("ZELKO_MUTATION_INPUTS")
                                                                : byDefault;
}

} // namespace

TEST(ReaderMutation, DamagedFilesOfEveryKindNeitherCrashNorHang)
{
    QTemporaryDir dir;
    const TableFile::Rows sample = ledgerSample();
    QList<QByteArray> seeds;
    for (TableFile::Kind k : {TableFile::Kind::Html, TableFile::Kind::Text, TableFile::Kind::Xls, TableFile::Kind::Xlsx}) {
        const QString path = dir.filePath(QStringLiteral("seed") + TableFile::extensionOf(k));
        ASSERT_TRUE(TableFile::write(path, k, sample));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        seeds << f.readAll();
    }
    TestFolder folder;
    auto dm = folder.makeDataModule();
    addUserRow(dm->db(), 1, QStringLiteral("张三"), QString());
    dm->currentUser = QStringLiteral("1");

    const int inputs = inputCount(300);
    std::mt19937 rng(20261213);
    const QString path = dir.filePath(QStringLiteral("damaged"));
    int readable = 0, imported = 0;
    for (int i = 0; i < inputs; ++i) {
        const QByteArray bytes = mutate(seeds.at(i % seeds.size()), rng);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        for (TableFile::Kind k : {TableFile::Kind::Html, TableFile::Kind::Text, TableFile::Kind::Xls, TableFile::Kind::Xlsx}) {
            QElapsedTimer t;
            t.start();
            TableFile::Rows rows;
            if (TableFile::read(path, k, &rows)) {
                ++readable;
                if (Importer::recognise(ImportKind::Ledger, &rows)) {
                    ImportLog log;
                    log.start();
                    const Importer::Outcome o = Importer(*dm).run(ImportKind::Ledger, rows, log);
                    EXPECT_FALSE(o.rolledBack) << "input " << i;
                    imported += o.imported;
                }
            }
            // A hang guard for small inputs, far above what a read takes.
            EXPECT_LT(t.elapsed(), 10000) << "input " << i << " as kind " << int(k);
        }
    }
    EXPECT_GT(readable, 0);
    // Damaged names create categories until the catalogue is full; that box
    // is the catalogue's own answer. Any other box is a fault.
    for (const ShownMessage& m : folder.messages.shown)
        if (m.text != QStringLiteral("分类已满，无法新增分类！"))
            ADD_FAILURE() << m.title.toStdString() << ": " << m.text.toStdString();
    std::printf("%d inputs, %d readings, %d entries imported\n", inputs, readable, imported);
}

TEST(ReaderMutation, CraftedWorkbooksNeitherCrashNorHang)
{
    QTemporaryDir dir;
    const QString seedPath = dir.filePath(QStringLiteral("seed.xlsx"));
    ASSERT_TRUE(TableFile::write(seedPath, TableFile::Kind::Xlsx, ledgerSample()));
    QFile seedFile(seedPath);
    ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
    const CraftedZip::Parts seed = CraftedZip::partsOf(seedFile.readAll());
    ASSERT_FALSE(seed.isEmpty());
    TestFolder folder;
    auto dm = folder.makeDataModule();
    addUserRow(dm->db(), 1, QStringLiteral("张三"), QString());
    dm->currentUser = QStringLiteral("1");

    // Thousands of imports: the file's safety against a power cut is not
    // what this run is about.
    dm->db().exec(QStringLiteral("PRAGMA synchronous = OFF"));

    const int inputs = inputCount(200);
    std::mt19937 rng(20261214);
    auto pick = [&rng](int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const QString path = dir.filePath(QStringLiteral("crafted.xlsx"));
    int readable = 0, refused = 0;
    for (int i = 0; i < inputs; ++i) {
        CraftedZip::Parts parts = seed;
        for (int e = 1 + pick(3); e > 0; --e)
            CraftedZip::mutateWorkbook(parts, pick);
        if (pick(4) == 0) { // bytes changed inside the XML too
            QByteArray& xml = parts[pick(int(parts.size()))].second;
            xml = mutate(xml, rng);
        }
        QByteArray zip = CraftedZip::zipOf(parts);
        if (pick(4) == 0)
            zip = CraftedZip::withDeclaredSize(zip, CraftedZip::lyingSize(quint32(zip.size()), pick));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(zip);
        }
        QElapsedTimer t;
        t.start();
        TableFile::Rows rows;
        QString why;
        if (TableFile::read(path, TableFile::Kind::Xlsx, &rows, &why)) {
            ++readable;
            if (Importer::recognise(ImportKind::Ledger, &rows)) {
                ImportLog log;
                log.start();
                EXPECT_FALSE(Importer(*dm).run(ImportKind::Ledger, rows, log).rolledBack) << "input " << i;
            }
        } else {
            ++refused;
            // The reason is the user's to read.
            static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
            EXPECT_TRUE(why.contains(chinese)) << "input " << i << ": " << why.toStdString();
        }
        EXPECT_LT(t.elapsed(), 10000) << "input " << i;
        if (inputs >= 10000 && (i + 1) % 10000 == 0) { // a long run shows that it moves
            std::printf("%d inputs done\n", i + 1);
            std::fflush(stdout);
        }
    }
    EXPECT_GT(readable, 0);
    EXPECT_GT(refused, 0);
    std::printf("%d inputs, %d read, %d refused\n", inputs, readable, refused);
}
