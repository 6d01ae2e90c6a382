// The start of a family file that has a data password: asked once before
// the sign-in window, or not at all when the keyring remembers the key.
#include "backuprestore.h"
#include "clock.h"
#include "dailycopycheck.h"
#include "datapassword.h"
#include "ikeyring.h"
#include "registry.h"
#include "startup.h"
#include "testdb.h"

#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// A keyring in memory; a locked one answers nothing.
class FakeKeyring : public IKeyring {
public:
    bool read(const QString& name, QString* secret) override
    {
        if (locked || !entries.contains(name))
            return false;
        *secret = entries.value(name);
        return true;
    }
    bool write(const QString& name, const QString& secret) override
    {
        if (locked)
            return false;
        entries.insert(name, secret);
        return true;
    }
    bool remove(const QString& name) override { return !locked && entries.remove(name) > 0; }

    bool locked = false;
    QMap<QString, QString> entries;
};

const QString kPassword = QStringLiteral("家庭 '密码' %");

} // namespace

class DataPasswordStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry::removeInstallPath();
        auto dm = folder.makeDataModule();
        addUserRow(dm->db(), 1, QStringLiteral("张三"), QString());
        ASSERT_TRUE(DataPassword::change(*dm, kPassword).done);
        Database::setFamilyKey(QString());
        folder.messages.clear();
    }
    void TearDown() override { Database::setFamilyKey(QString()); }

    // One start: answer is what the password window gives back (empty:
    // cancelled), remember its tick.
    Startup::Result start(const QString& answer, bool remember)
    {
        Startup::Environment env;
        env.programFolder = folder.programFolder();
        env.services.messages = &folder.messages;
        env.keyring = &keyring;
        const int signInsBefore = signIns;
        env.unlock = [&, signInsBefore](const QString& path, bool* rememberIt) {
            ++asked;
            EXPECT_EQ(signIns, signInsBefore) << "asked after the sign-in window";
            *rememberIt = remember;
            return answer.isEmpty() ? QString() : DataPassword::keyIfOpens(path, answer);
        };
        env.signIn = [&](DataModule& dm) {
            ++signIns;
            dm.currentUser = QStringLiteral("1");
            return true;
        };
        Startup s(env);
        const Startup::Result result = s.run();
        auto dm = s.takeDataModule();
        if (result == Startup::Result::Ready) {
            QueryResult r;
            EXPECT_TRUE(dm->db().select(QStringLiteral("SELECT UserName FROM AC_User WHERE UserID = 1"), {}, &r));
            EXPECT_EQ(r.text(0, QStringLiteral("UserName")), QStringLiteral("张三"));
            // The day's copy, the file's bytes, reads back with the key the start learnt.
            BackupRestore routines(dm.get(), &folder.messages, nullptr);
            DailyCopyCheck check(dm.get(), &routines);
            if (check.start())
                EXPECT_TRUE(check.wait());
        }
        return result;
    }

    TestFolder folder;
    FakeKeyring keyring;
    int asked = 0;
    int signIns = 0;
};

TEST_F(DataPasswordStart, AsksOnceBeforeSignInAndGivingUpEndsQuietly)
{
    Clock::setToday(QDate(2031, 3, 4));
    EXPECT_EQ(start(QString(), false), Startup::Result::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(signIns, 0);
    EXPECT_EQ(folder.messages.count(), 0);

    EXPECT_EQ(start(kPassword, false), Startup::Result::Ready);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("Backup/Account-20310304.mdb"))));
    EXPECT_EQ(folder.messages.count(), 0);
    Clock::setToday(QDate());
}

TEST_F(DataPasswordStart, TheKeyringRemembersAndForgets)
{
    const QString name = IKeyring::nameFor(folder.databasePath());
    // Ticked: the next starts do not ask.
    ASSERT_EQ(start(kPassword, true), Startup::Result::Ready);
    EXPECT_TRUE(keyring.entries.contains(name));
    ASSERT_EQ(start(QString(), false), Startup::Result::Ready);
    EXPECT_EQ(asked, 1);

    // A locked keyring falls back to asking.
    keyring.locked = true;
    EXPECT_EQ(start(QString(), false), Startup::Result::Cancelled);
    EXPECT_EQ(asked, 2);
    keyring.locked = false;

    // A key that no longer opens the file (the password was changed
    // elsewhere) asks too, and is forgotten when the tick is taken away.
    keyring.entries[name] = QStringLiteral("x'%1'").arg(QString(64, QLatin1Char('0')));
    EXPECT_EQ(start(kPassword, false), Startup::Result::Ready);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(keyring.entries.contains(name));
}
