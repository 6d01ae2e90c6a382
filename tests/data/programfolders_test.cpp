#include "programfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ProgramFolders, APortableCopyKeepsEverythingInItsOwnFolder)
{
    QTemporaryDir root;
    const QString exe = root.path() + QStringLiteral("/portable/");
    writeFile(exe + QStringLiteral("Data/Account.mdb"), "family");
    // Even beside an installed tree, the writable database beside the program wins.
    QDir().mkpath(root.path() + QStringLiteral("/share/zelko-account"));
    const ProgramFolders f = ProgramFolders::locate(exe);
    EXPECT_TRUE(f.portable);
    EXPECT_EQ(f.program, exe);
    EXPECT_EQ(f.data, exe);
    EXPECT_EQ(f.databasePath(), exe + QStringLiteral("Data/Account.mdb"));
}

TEST(ProgramFolders, InstalledTheProgramFilesAreSharedAndTheDataPerUser)
{
    QTemporaryDir prefix;
    QDir().mkpath(prefix.path() + QStringLiteral("/bin"));
    const QString shared = prefix.path() + QStringLiteral("/share/zelko-account/");
    writeFile(shared + QStringLiteral("Data/Account.mdb"), "delivered");

    const ProgramFolders f = ProgramFolders::locate(prefix.path() + QStringLiteral("/bin"));
    EXPECT_FALSE(f.portable);
    EXPECT_EQ(f.program, shared);
    EXPECT_EQ(f.data, ProgramFolders::userDataFolder());
    EXPECT_TRUE(f.data.endsWith(QStringLiteral("/ZelkoAccount/")));
    EXPECT_EQ(f.seedDatabase, shared + QStringLiteral("Data/Account.mdb"));

    // Without a share folder (a copy on a read-only medium) the files are beside the program.
    QTemporaryDir bare;
    EXPECT_EQ(ProgramFolders::locate(bare.path()).program, bare.path() + QLatin1Char('/'));
}

TEST(ProgramFolders, TheFirstStartCopiesTheDeliveredFileAndNeverOverwritesData)
{
    QTemporaryDir root;
    ProgramFolders f;
    f.program = root.path() + QStringLiteral("/share/");
    f.data = root.path() + QStringLiteral("/home/ZelkoAccount/");
    f.seedDatabase = f.program + QStringLiteral("Data/Account.mdb");
    writeFile(f.seedDatabase, "delivered");

    QString why;
    ASSERT_TRUE(f.prepareData(&why)) << qPrintable(why);
    EXPECT_EQ(readFile(f.databasePath()), QByteArray("delivered"));
    EXPECT_FALSE(QFile::exists(f.databasePath() + QStringLiteral(".new")));
    EXPECT_TRUE(QFileInfo(f.databasePath()).isWritable());
    // Only the user may read the family's accounts.
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(f.data).permissions() & others);
    EXPECT_FALSE(QFileInfo(f.databasePath()).permissions() & others);

    writeFile(f.databasePath(), "family");
    ASSERT_TRUE(f.prepareData(&why));
    EXPECT_EQ(readFile(f.databasePath()), QByteArray("family"));
    EXPECT_EQ(readFile(f.seedDatabase), QByteArray("delivered"));
}
