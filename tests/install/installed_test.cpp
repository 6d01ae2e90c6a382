// The program as a family gets it: installed with `cmake --install` into a
// temporary prefix and started on a private X server with a temporary HOME.
#include "database.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kBuildDir = QStringLiteral(ZELKO_BUILD_DIR);
const QString kFirstWindow = QStringLiteral(ZELKO_FIRSTWINDOW_SCRIPT);

// Every file under a folder with its size and time of change.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo& i = it.fileInfo();
        files.insert(i.filePath(), QString::number(i.size()) + QLatin1Char(' ')
                                       + i.lastModified().toString(Qt::ISODateWithMs));
    }
    return files;
}

struct FirstWindow {
    bool shown = false;
    QString title;
    bool icon = false;
};

// Starts the program with HOME at `home` and nothing else of the test's
// environment that says where files go.
FirstWindow startProgram(const QString& program, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {kFirstWindow, program, QStringLiteral("60")});
    p.waitForFinished(120000);
    FirstWindow w;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("title "))) {
            w.shown = true;
            w.title = line.mid(6);
        }
        if (line == QStringLiteral("icon yes"))
            w.icon = true;
    }
    return w;
}

// The schema version recorded in a database file (empty when it does not open).
QString schemaVersion(const QString& path)
{
    Database db;
    QueryResult r;
    if (!db.open(path, Database::password())
        || !db.select(QStringLiteral("SELECT SettingValue FROM AC_Setting WHERE SettingID = 9"), {}, &r) || r.isEmpty())
        return QString();
    return r.value(0, 0).toString();
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace

class InstalledProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = new QTemporaryDir;
        QProcess install;
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"),
                                                prefix_->path()});
        install.waitForFinished(120000);
        installOutput_ = QString::fromUtf8(install.readAllStandardOutput() + install.readAllStandardError());
    }
    static void TearDownTestSuite()
    {
        delete prefix_;
        prefix_ = nullptr;
    }
    QString prefix() const { return prefix_->path(); }

    static QTemporaryDir* prefix_;
    static QString installOutput_;
};

QTemporaryDir* InstalledProgram::prefix_ = nullptr;
QString InstalledProgram::installOutput_;

TEST_F(InstalledProgram, TheInstallTreeHoldsTheProgramItsFilesAndTheDesktopEntry)
{
    const QString share = prefix() + QStringLiteral("/share/");
    for (const QString& file :
         {QStringLiteral("bin/zelko-account"), QStringLiteral("share/zelko-account/Data/Account.mdb"),
          QStringLiteral("share/zelko-account/Sound/push.wav"), QStringLiteral("share/zelko-account/Images/zelko.svg"),
          QStringLiteral("share/zelko-account/tax.txt"), QStringLiteral("share/zelko-account/account.html"),
          QStringLiteral("share/applications/org.zelko.ZelkoAccount.desktop"),
          QStringLiteral("share/metainfo/org.zelko.ZelkoAccount.metainfo.xml"),
          QStringLiteral("share/icons/hicolor/scalable/apps/zelko-account.svg"),
          QStringLiteral("share/icons/hicolor/48x48/apps/zelko-account.png"),
          QStringLiteral("share/icons/hicolor/256x256/apps/zelko-account.png")})
        EXPECT_TRUE(QFileInfo(prefix() + QLatin1Char('/') + file).isFile()) << qPrintable(file) << qPrintable(installOutput_);
    Database delivered;
    EXPECT_TRUE(delivered.open(share + QStringLiteral("zelko-account/Data/Account.mdb"), Database::password()));

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"),
                   {share + QStringLiteral("applications/org.zelko.ZelkoAccount.desktop")});
    ASSERT_TRUE(validate.waitForFinished(60000)) << "desktop-file-validate is installed by scripts/install-deps.sh";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();
    EXPECT_TRUE(validate.readAllStandardOutput().isEmpty());

    QProcess metainfo;
    metainfo.start(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"),
                    share + QStringLiteral("metainfo/org.zelko.ZelkoAccount.metainfo.xml")});
    ASSERT_TRUE(metainfo.waitForFinished(60000)) << "appstreamcli is installed by scripts/install-deps.sh";
    EXPECT_EQ(metainfo.exitCode(), 0) << metainfo.readAllStandardOutput().constData();
}

TEST_F(InstalledProgram, TheFirstStartMakesThePerUserDataFolderAndWritesNothingUnderThePrefix)
{
    QTemporaryDir home;
    const QMap<QString, QString> before = snapshot(prefix());

    const FirstWindow w = startProgram(prefix() + QStringLiteral("/bin/zelko-account"), home.path());
    EXPECT_TRUE(w.shown);
    // A family without members is first offered a data password, then signs in.
    EXPECT_EQ(w.title, QStringLiteral("数据文件密码"));
    EXPECT_TRUE(w.icon);

    const QString data = home.path() + QStringLiteral("/.local/share/ZelkoAccount/Data/Account.mdb");
    EXPECT_EQ(schemaVersion(data), QStringLiteral("2.8"));
    EXPECT_EQ(snapshot(prefix()), before);
}

TEST_F(InstalledProgram, APortableCopyKeepsItsDataInItsOwnFolder)
{
    // The program with its files and a writable Data/Account.mdb in one folder.
    QTemporaryDir portable, home;
    const QString folder = portable.path() + QLatin1Char('/');
    ASSERT_TRUE(copyTree(prefix() + QStringLiteral("/share/zelko-account"), portable.path()));
    ASSERT_TRUE(QFile::copy(prefix() + QStringLiteral("/bin/zelko-account"), folder + QStringLiteral("zelko-account")));
    QFile(folder + QStringLiteral("Data/Account.mdb")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile(folder + QStringLiteral("zelko-account")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner);

    const FirstWindow w = startProgram(folder + QStringLiteral("zelko-account"), home.path());
    EXPECT_TRUE(w.shown);
    EXPECT_EQ(w.title, QStringLiteral("数据文件密码"));
    EXPECT_TRUE(w.icon);
    EXPECT_EQ(schemaVersion(folder + QStringLiteral("Data/Account.mdb")), QStringLiteral("2.8"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/.local/share/ZelkoAccount")));
}

TEST(BuildTreeProgram, KeepsItsDataOutsideTheBuildTree)
{
    QTemporaryDir home;
    const FirstWindow w = startProgram(kBuildDir + QStringLiteral("/bin/zelko-account"), home.path());
    EXPECT_TRUE(w.shown);
    EXPECT_EQ(schemaVersion(home.path() + QStringLiteral("/.local/share/ZelkoAccount/Data/Account.mdb")),
              QStringLiteral("2.8"));
    EXPECT_FALSE(QFileInfo::exists(kBuildDir + QStringLiteral("/bin/Data/Account.mdb.new")));
}
