#include "aboutbox.h"
#include "testdb.h"
#include "splashscreen.h"
#include "progressdialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

void makeClickSound(TestFolder& f)
{
    QDir(f.programFolder()).mkpath(QStringLiteral("Sound"));
    QFile w(f.path(QStringLiteral("Sound/push.wav")));
    w.open(QIODevice::WriteOnly);
}

void writePicture(TestFolder& f, const QSize& size)
{
    QDir(f.programFolder()).mkpath(QStringLiteral("Images"));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(f.path(QStringLiteral("Images/Flash.jpg")), "JPG"));
}

// The offscreen platform cannot fade windows and says so at every step.
struct QuietOpacityWarnings {
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& msg) {
            if (!msg.contains(QLatin1String("window opacity")))
                fprintf(stderr, "%s\n", qPrintable(msg));
        });
    ~QuietOpacityWarnings() { qInstallMessageHandler(previous); }
};

} // namespace

TEST(Splash, ShownOnlyWhileSetting18IsZero)
{
    QuietOpacityWarnings quiet;
    TestFolder f;
    auto dm = f.makeDataModule();
    int steps = 0;
    SplashScreen::Timing fast{[] { return qint64(900); }, [](int) {}, [&](SplashScreen&) { ++steps; }};
    EXPECT_TRUE(SplashScreen::wanted(*dm)) << "never stored reads as 0";
    dm->settings().setSplashSkipped(true);
    EXPECT_FALSE(SplashScreen::run(*dm, fast));
    EXPECT_EQ(steps, 0);
    dm->settings().setSplashSkipped(false);
    EXPECT_TRUE(SplashScreen::run(*dm, fast));
    EXPECT_EQ(steps, 256);
}

TEST(Splash, StaysAtLeast800msThenFadesOutIn256Steps)
{
    QuietOpacityWarnings quiet;
    TestFolder f;
    auto dm = f.makeDataModule();
    QList<int> sleeps;
    QList<double> opacities;
    bool visibleWhileWaiting = false;
    SplashScreen::Timing t;
    t.elapsedMs = [] { return qint64(300); };
    t.sleep = [&](int ms) {
        sleeps << ms;
        if (sleeps.size() == 1)
            for (QWidget* w : QApplication::topLevelWidgets())
                visibleWhileWaiting = visibleWhileWaiting || (qobject_cast<SplashScreen*>(w) && w->isVisible());
    };
    t.onStep = [&](SplashScreen& box) { opacities << box.windowOpacity(); };
    ASSERT_TRUE(SplashScreen::run(*dm, t));
    ASSERT_EQ(sleeps.size(), 257);
    EXPECT_EQ(sleeps.first(), 500) << "the rest of the 800 ms";
    EXPECT_EQ(sleeps.count(2), 256);
    EXPECT_TRUE(visibleWhileWaiting);
    EXPECT_DOUBLE_EQ(opacities.first(), 1.0);
    EXPECT_DOUBLE_EQ(opacities.last(), 0.0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<SplashScreen*>(w)) << "destroyed afterwards";
}

TEST(Splash, PictureFileSetsTheHeightAtTheFixedWidth)
{
    {
        TestFolder f;
        SplashScreen box(f.programFolder());
        EXPECT_FALSE(box.usesPictureFile());
        EXPECT_FALSE(box.picture().isNull()) << "the built-in picture";
        EXPECT_EQ(box.size(), QSize(473, 269));
        EXPECT_EQ(box.titleLabel->text(), QStringLiteral("Zelko家庭理财 V2.8"));
        EXPECT_EQ(box.logoLabel->size(), QSize(28, 28));
    }
    const struct { QSize picture; int height; } cases[] = {
        {{946, 300}, 150}, {{946, 538}, 269}, {{1000, 333}, 157}, {{473, 600}, 600}};
    for (const auto& c : cases) {
        TestFolder f;
        writePicture(f, c.picture);
        SplashScreen box(f.programFolder());
        EXPECT_TRUE(box.usesPictureFile());
        EXPECT_EQ(box.size(), QSize(473, c.height)) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(SplashScreen::heightFor(c.picture), c.height);
    }
    // A file that is not a picture leaves the built-in one.
    TestFolder f;
    QDir(f.programFolder()).mkpath(QStringLiteral("Images"));
    QFile bad(f.path(QStringLiteral("Images/Flash.jpg")));
    bad.open(QIODevice::WriteOnly);
    bad.write("not a picture");
    bad.close();
    SplashScreen box(f.programFolder());
    EXPECT_FALSE(box.usesPictureFile());
    EXPECT_EQ(box.size(), QSize(473, 269));
}

TEST(ProgressDialog, ShowsWithoutAModalLoopAndCountsSteps)
{
    TestFolder f;
    makeClickSound(f);
    auto dm = f.makeDataModule();
    ProgressDialog dlg(dm.get());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("正在导入数据 ..."));
    EXPECT_EQ(dlg.size(), QSize(265, 83));
    dlg.setWindowTitle(QStringLiteral("正在修复压缩数据..."));
    dlg.progressBar->setValue(40);
    dlg.show(); // returns at once: the caller goes on working
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dlg.position(), 0) << "showing starts the bar at 0";
    EXPECT_FALSE(dlg.progressBar->isEnabled()) << "drawn greyed";

    dlg.setMaximum(3);
    for (int i = 0; i < 5; ++i)
        dlg.step();
    EXPECT_EQ(dlg.position(), 3);

    QTest::mouseClick(dlg.closeButton, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(f.sound.played.size(), 1);
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

TEST(ProgressDialog, ALongRunOfStepsRedrawsTheBarOnlyWhenEventsRun)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    ProgressDialog dlg(dm.get());
    dlg.setMaximum(3000);
    dlg.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    dlg.progressBar->installEventFilter(&counter);
    for (int i = 0; i < 2999; ++i)
        dlg.step();
    // A bar showing "%v / %m" paints itself at once on every new value:
    // redrawn for every row of a long list, it takes longer than the work.
    EXPECT_LT(counter.paints, 100);
    EXPECT_EQ(dlg.position(), 2999);
    dlg.step();
    EXPECT_EQ(dlg.progressBar->text(), QStringLiteral("3000 / 3000")) << "the end is always shown";
}

TEST(ProgressDialog, HoldsOtherWindowsButAMessageBoxShownDuringTheWorkCanBeAnswered)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    QPushButton other(QStringLiteral("新增记录"));
    other.show();
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    ProgressDialog dlg(dm.get());
    dlg.setCancellable(true);
    dlg.show();

    // An error reported while the work runs: its box is answered with a click.
    bool stuck = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTimer::singleShot(2000, box, [&stuck, box] {
            stuck = true;
            box->hide(); // ends its loop without a close event
        });
        QTest::mouseClick(&other, Qt::LeftButton); // still held
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(QMessageBox::critical(nullptr, QStringLiteral("程序错误"), QStringLiteral("无法打开数据库")),
              QMessageBox::Ok);
    EXPECT_FALSE(stuck);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_TRUE(dlg.isVisible());
}

TEST(AboutBox, ShowsTheVersionAndOpensItsAddresses)
{
    TestFolder f;
    makeClickSound(f);
    auto dm = f.makeDataModule();
    FakeDesktop desktop;
    AboutBox about(dm.get(), &desktop);
    about.open();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(about.size(), QSize(607, 315));
    EXPECT_EQ(about.versionLabel->text(), QStringLiteral("Version 2.8"));
    EXPECT_EQ(about.questionLabel->toolTip(), QStringLiteral("请不要忘记9月3日是中国抗日战争胜利纪念日！"));

    emit about.mailLabel->linkActivated(QStringLiteral("mailto:") + DataModule::supportAddress());
    emit about.homePageLabel->linkActivated(AboutBox::homePage());
    EXPECT_EQ(desktop.opened,
              (QStringList{QStringLiteral("mailto:zelko.support@163.com"), AboutBox::homePage()}));

    QTest::mouseClick(about.okButton, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(f.sound.played.size(), 1);

    about.open();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}
