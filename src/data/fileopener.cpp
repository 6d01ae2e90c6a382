#include "fileopener.h"

#include "idesktop.h"
#include "imessagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace FileOpener {

bool open(IDesktop* desktop, IMessageBox& messages, const QString& path, const QString& what)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        messages.show(QStringLiteral("提示"),
                      QStringLiteral("找不到%1，文件“%2”不存在。").arg(what, shown), MsgIcon::Warning);
        return false;
    }
    if (desktop && desktop->openUrl(QUrl::fromLocalFile(path).toString()))
        return true;
    const QString kind = QFileInfo(path).suffix().toLower();
    const QString viewer = kind == QStringLiteral("log") || kind == QStringLiteral("txt")
                               ? QStringLiteral("文本编辑器")
                               : QStringLiteral("网页浏览器");
    messages.show(QStringLiteral("提示"),
                  QStringLiteral("无法打开%1：这台电脑上没有设置打开这类文件的默认程序。\n"
                                 "请安装一个%2，或者用其它程序直接打开文件：\n%3")
                      .arg(what, viewer, shown),
                  MsgIcon::Warning);
    return false;
}

} // namespace FileOpener
