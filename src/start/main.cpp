// Zelko家庭理财 V2.8: program entry.
#include "appstyle.h"
#include "qtdesktop.h"
#include "qtfiledialog.h"
#include "qtmessagebox.h"
#include "skinengine.h"
#include "soundplayer.h"
#include "startup.h"
#include "signindialog.h"
#include "mainwindow.h"
#include "chartsinstall.h"
#include "calendarinstall.h"
#include "toolsinstall.h"
#include "maintenanceinstall.h"
#include "interchangeinstall.h"
#include "billimportcommand.h"
#include "statementimportcommand.h"
#include "icons.h"
#include "programfolders.h"
#include "phoneinstall.h"
#include "remindersinstall.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new AppStyle(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("Zelko家庭理财"));
    // No display name: on Linux Qt appends it to every window title ("提示 — Zelko家庭理财"),
    // and each window's caption is already exactly what it should read.
    // The program's icon on every window, and the desktop's name for it.
    QApplication::setWindowIcon(Icons::get(QStringLiteral("app")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zelko.ZelkoAccount"));

    // Standard buttons and dialogs in Chinese, like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    // Fonts named by the program fall back to the desktop's CJK font.
    for (const char* name : {"宋体", "SimSun", "新宋体"})
        QFont::insertSubstitutions(QString::fromUtf8(name),
                                   {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    // A Chinese program: its own text is measured and drawn with the CJK font.
    QFont appFont = QApplication::font();
    appFont.setFamilies({QStringLiteral("Noto Sans CJK SC"), appFont.family()});
    QApplication::setFont(appFont);

    QtMessageBox messages;
    QtSoundPlayer sound;
    QtSkinEngine skins;
    QtFileDialog files;
    QtDesktop desktop;

    // Installed: program files under share/zelko-account, the family's data
    // in the per-user data folder; a portable copy keeps both in its folder.
    const ProgramFolders folders = ProgramFolders::locate(QCoreApplication::applicationDirPath());
    Startup::Environment env;
    env.programFolder = folders.program;
    env.dataFolder = folders.data;
    env.seedDatabase = folders.seedDatabase;
    env.services.messages = &messages;
    env.services.sound = &sound;
    env.services.skins = &skins;
    env.signIn = [&messages](DataModule& dm) {
        SignInDialog login(&dm, &messages);
        return login.exec() == QDialog::Accepted;
    };

    Startup startup(env);
    if (startup.run() != Startup::Result::Ready)
        return 0;
    std::unique_ptr<DataModule> dm = startup.takeDataModule();

    int rc = 0;
    {
        MainWindow mainWindow(dm.get(), &messages, &files, &desktop);
        installCharts(mainWindow, *dm, messages, files, desktop);
        installCalendar(mainWindow, *dm, messages, files, desktop);
        installTools(mainWindow, *dm, messages, files, desktop);
        installMaintenance(mainWindow, *dm, messages, files, desktop);
        installInterchange(mainWindow, *dm, messages, files, desktop);
        installBillImport(mainWindow, *dm, messages, files, desktop);
        installStatementImport(mainWindow, *dm, messages, files);
        installReminders(mainWindow, *dm, messages, files, desktop);
        installPhone(mainWindow, *dm, messages);
        mainWindow.start();
        // The start-up benchmark times the whole process from its start to the
        // main window shown with its ledger: with this variable set the program
        // ends as soon as the events of that first showing are handled.
        if (qEnvironmentVariableIsSet("ZELKO_QUIT_WHEN_SHOWN"))
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        rc = app.exec();
    }
    dm.reset(); // closes the connection
    return rc;
}
