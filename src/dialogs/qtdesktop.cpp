#include "qtdesktop.h"

#include <QDesktopServices>
#include <QUrl>

bool QtDesktop::openUrl(const QString& url)
{
    const QUrl u = QUrl::fromUserInput(url);
    return QDesktopServices::openUrl(u);
}
