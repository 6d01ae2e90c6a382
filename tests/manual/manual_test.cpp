// The manual (resources/account.html) stays true to the program: every
// picture it shows exists and every picture delivered is shown, and every
// menu path it gives ("菜单 → 命令") names a menu and a command of the main
// window with all its parts installed.
#include "fakes.h"
#include "testdb.h"
#include "wholewindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kResources = QStringLiteral(ZELKO_RESOURCES_DIR);

QString manualText()
{
    QFile f(kResources + QStringLiteral("/account.html"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList captures(const QString& text, const QString& pattern)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// Whether the steps name, from the menu bar down, visible menus and a command.
bool menuPathExists(QMenuBar* bar, const QStringList& steps)
{
    QList<QAction*> level = bar->actions();
    for (int i = 0; i < steps.size(); ++i) {
        QAction* match = nullptr;
        for (QAction* a : level)
            if (!a->isSeparator() && a->isVisible() && a->text() == steps[i])
                match = a;
        if (!match)
            return false;
        if (i + 1 < steps.size()) {
            if (!match->menu())
                return false;
            level = match->menu()->actions();
        }
    }
    return true;
}

TEST(Manual, PicturesShownAreThereAndEveryPictureThereIsShown)
{
    const QString html = manualText();
    ASSERT_FALSE(html.isEmpty());
    const QStringList shown = captures(html, QStringLiteral("<img[^>]*\\bsrc=\"([^\"]+)\""));
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& src : shown)
        EXPECT_TRUE(QFile::exists(kResources + QLatin1Char('/') + src)) << src.toStdString();
    const QSet<QString> named(shown.begin(), shown.end());
    for (const QString& file : QDir(kResources + QStringLiteral("/Manual")).entryList({QStringLiteral("*.png")}))
        EXPECT_TRUE(named.contains(QStringLiteral("Manual/") + file)) << "not shown: " << file.toStdString();
}

TEST(Manual, MenuPathsNameTheMainWindowsMenus)
{
    TestFolder folder;
    auto dm = folder.makeDataModule();
    addUserRow(dm->db(), 1, QStringLiteral("张伟"), QString());
    dm->currentUser = QStringLiteral("1");
    FakeFileDialog files;
    FakeDesktop desktop;
    MainWindow::splashScreen = [](DataModule&) {};
    MainWindow w(dm.get(), &folder.messages, &files, &desktop);
    installWholeProgram(w, *dm, folder.messages, files, desktop);
    QMenuBar* bar = w.menuBar();

    // The check itself: real paths pass, a command under the wrong menu or a
    // caption spelt otherwise does not.
    const struct { const char* path; bool exists; } cases[] = {
        {"分类 → 导出...", true},
        {"设置 → 皮肤 → 无", true},
        {"工具 → 手机记账...", true},
        {"记录 → 导出...", false},
        {"记录 → 导入支付宝/微信账单...", false},
        {"数据维护 → 数据文件密码", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuPathExists(bar, QString::fromUtf8(c.path).split(QStringLiteral(" → "))), c.exists) << c.path;

    const QStringList paths = captures(manualText(), QStringLiteral("<span class=\"menu\">([^<]+)</span>"));
    ASSERT_GT(paths.size(), 10);
    for (const QString& path : paths) {
        const QStringList steps = path.split(QStringLiteral(" → "));
        EXPECT_GE(steps.size(), 2) << path.toStdString();
        EXPECT_TRUE(menuPathExists(bar, steps)) << path.toStdString();
    }
}

} // namespace
