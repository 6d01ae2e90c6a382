#include "programfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString clean(const QString& folder) { return withSlash(QDir::cleanPath(QDir(folder).absolutePath())); }

// A database the program may keep working in: the file and its folder (for
// the journal, the safety copies and the logs) are writable.
bool writableDatabaseIn(const QString& folder)
{
    const QFileInfo file(folder + QStringLiteral("Data/Account.mdb"));
    const QFileInfo data(folder + QStringLiteral("Data"));
    return file.isFile() && file.isWritable() && data.isDir() && data.isWritable();
}

} // namespace

ProgramFolders ProgramFolders::portableIn(const QString& folder)
{
    ProgramFolders f;
    f.program = f.data = withSlash(folder);
    f.portable = true;
    return f;
}

QString ProgramFolders::userDataFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
           + QStringLiteral("ZelkoAccount/");
}

ProgramFolders ProgramFolders::locate(const QString& executableFolder)
{
    const QString exe = clean(executableFolder);
#ifdef ZELKO_BUILD_BIN_DIR
    // The build tree's program is never portable: a rebuild or a fresh build
    // folder must not take the family's data with it.
    const bool buildTree = exe == clean(QStringLiteral(ZELKO_BUILD_BIN_DIR));
#else
    const bool buildTree = false;
#endif
    if (!buildTree && writableDatabaseIn(exe))
        return portableIn(exe);

    ProgramFolders f;
    // Installed, and in the build tree, the program files sit in
    // <prefix>/share/zelko-account beside <prefix>/bin; a read-only copy
    // keeps them beside the program.
    f.program = exe;
#ifdef ZELKO_SHARE_FROM_BIN
    const QString shared = clean(exe + QStringLiteral(ZELKO_SHARE_FROM_BIN));
    if (QFileInfo(shared).isDir())
        f.program = shared;
#endif
    f.data = userDataFolder();
    f.seedDatabase = f.program + QStringLiteral("Data/Account.mdb");
    // Older builds kept the database in the build tree's own Data/: a first
    // start in the per-user folder carries it over (the old file stays put).
    if (buildTree && QFileInfo(exe + QStringLiteral("Data/Account.mdb")).isFile())
        f.seedDatabase = exe + QStringLiteral("Data/Account.mdb");
    return f;
}

bool ProgramFolders::prepareData(QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = databasePath();
    if (QFileInfo::exists(target))
        return true;
    if (seedDatabase.isEmpty() || !QFileInfo(seedDatabase).isFile())
        return fail(QStringLiteral("数据文件") + target + QStringLiteral("不存在!"));
    const QString folder = data + QStringLiteral("Data");
    const bool newFolder = !QFileInfo(data).isDir();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("无法创建数据文件夹") + folder + QStringLiteral("，请检查该位置是否可写！"));
    // The family's accounts are for the family's eyes: a new data folder is
    // the user's own (as the XDG base directories ask).
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (newFolder && !portable)
        QFile::setPermissions(data, ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

    // Copied under another name first, so that an interrupted copy never
    // looks like a database.
    const QString partial = target + QStringLiteral(".new");
    QFile::remove(partial);
    if (!QFile::copy(seedDatabase, partial)) {
        QFile::remove(partial);
        return fail(QStringLiteral("无法把数据文件") + seedDatabase + QStringLiteral("复制到") + target
                    + QStringLiteral("，请检查该位置是否可写！"));
    }
    QFile copied(partial);
    copied.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                          | QFileDevice::WriteUser);
    if (!copied.rename(target)) {
        QFile::remove(partial);
        return fail(QStringLiteral("无法把数据文件") + seedDatabase + QStringLiteral("复制到") + target
                    + QStringLiteral("，请检查该位置是否可写！"));
    }
    return true;
}
