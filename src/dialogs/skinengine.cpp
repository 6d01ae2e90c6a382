#include "skinengine.h"

#include <QApplication>
#include <QFile>

// What every skin keeps whatever its file says: "*" as the password mask (a skin
// otherwise brings the desktop's "●"), and tool buttons that look disabled when
// they are (a skin's caption colour would otherwise paint them black).
static const char programRules[] = "\nQLineEdit { lineedit-password-character: 42; }\n"
                                   "QToolButton:disabled { color: #8c8c8c; }\n";

void QtSkinEngine::load(const QString& absolutePath)
{
    QFile f(absolutePath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        off();
        return;
    }
    qApp->setStyleSheet(QString::fromUtf8(f.readAll()) + QLatin1String(programRules));
}

void QtSkinEngine::off() { qApp->setStyleSheet(QString()); }
