#pragma once
// A signed-in family member's data at the font size of the test's parameter
// (9, 12 or 16 pt), and the check that a window shows all its texts whole
// within a 1024x768 screen (the tests run on such a screen: see CMakeLists.txt).

#include "mainwindow/mainfixture.h"

#include "clippedtext.h"
#include "clock.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

class LayoutFixture : public MainFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(screen && screen->size() == QSize(1024, 768))
            << "run on a 1024x768 screen: QT_QPA_PLATFORM=offscreen:configfile=tests/layout/screen-1024x768.json";
        Clock::setToday(QDate(2026, 12, 31));
        appFont = QApplication::font();
        QFont f = appFont;
        f.setFamilies({QStringLiteral("Noto Sans CJK SC"), appFont.family()});
        f.setPointSize(GetParam());
        QApplication::setFont(f);
        font = f;
    }
    void TearDown() override
    {
        MainFixture::TearDown();
        QApplication::setFont(appFont);
        Clock::setToday(QDate());
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // With LAYOUT_SHOT_DIR set, each window checked is also saved as a picture.
    void shoot(QWidget* w, const QString& what)
    {
        const QString dir = qEnvironmentVariable("LAYOUT_SHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(QStringLiteral("%1/%2-%3pt.png").arg(dir, what).arg(GetParam()));
    }
    void expectNothingCut(QWidget* w, const char* what)
    {
        shoot(w, QString::fromUtf8(what).replace(QLatin1Char(' '), QLatin1Char('-')));
        const QStringList cut = clippedTexts(w);
        EXPECT_TRUE(cut.isEmpty()) << what << " at " << GetParam() << " pt:\n  "
                                   << cut.join(QStringLiteral("\n  ")).toStdString();
    }
    // A window of its own (not the main window): whole texts, and no larger
    // than a 1024x768 screen leaves for it.
    void expectFitsSmallScreen(QWidget* w, const char* what)
    {
        w->show();
        settle();
        expectNothingCut(w, what);
        EXPECT_LE(w->width(), 1024) << what << " at " << GetParam() << " pt";
        EXPECT_LE(w->height(), 768 - 40) << what << " at " << GetParam() << " pt";
    }

    QFont appFont, font;
};

inline std::string fontSizeName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "pt";
}
