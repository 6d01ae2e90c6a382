#include "privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace PrivateFiles {

void restrictNewFiles()
{
#ifdef Q_OS_UNIX
    umask(077);
#endif
}

void protect(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists())
        return;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(path, info.isDir() ? owner | QFile::ExeOwner : owner);
}

void protectFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    protect(dir.absolutePath());
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        protect(file.absoluteFilePath());
}

} // namespace PrivateFiles
