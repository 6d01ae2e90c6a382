#include "filelistcolumns.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

QString FileListColumns::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    static const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = bytes / 1024.0;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

QVariant FileListColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = dynamic_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
    case 1:
        return info.isDir() ? QString() : sizeText(info.size());
    case 2:
        if (info.isDir())
            return QStringLiteral("文件夹");
        return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
    default:
        return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
}
