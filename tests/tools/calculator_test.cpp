// The program's own calculator: its arithmetic, its window, and the 计算器
// command falling back to it when the desktop has no calculator.

#include "calcexpression.h"
#include "calculatordialog.h"
#include "mainfixture.h"
#include "toolsinstall.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(CalcExpression, SumsAsPeopleTypeThemAndClearMessages)
{
    struct Case {
        const char* text;
        const char* shown;   // null: refused
        const char* message; // part of the refusal
    } cases[] = {
        {"1+2*3", "7", nullptr},
        {"(1+2)×3", "9", nullptr},
        {"0.1+0.2", "0.3", nullptr},
        {"1,234.5-0.5", "1234", nullptr},
        {"10÷4", "2.5", nullptr},
        {"-3+ -2", "-5", nullptr},
        {"200*15%", "30", nullptr},
        {"（１＋２）＊３", "9", nullptr}, // full-width, as an input method types it
        {"7/3", "2.3333333333", nullptr},
        {"12=", "12", nullptr},
        {"1/0", nullptr, "除以零"},
        {"(1+2", nullptr, "括号"},
        {"12..5", nullptr, "有误"},
        {"3+", nullptr, "不完整"},
        {"", nullptr, "请输入"},
        {"abc", nullptr, "有误"},
    };
    for (const Case& c : cases) {
        const CalcExpression::Result r = CalcExpression::evaluate(QString::fromUtf8(c.text));
        if (c.shown) {
            ASSERT_TRUE(r.ok) << c.text << " " << r.message.toStdString();
            EXPECT_EQ(CalcExpression::display(r.value), QString::fromUtf8(c.shown)) << c.text;
        } else {
            EXPECT_FALSE(r.ok) << c.text;
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << c.text << " " << r.message.toStdString();
        }
    }
}

TEST(CalculatorWindow, TypedAndClickedSumsAndARefusalKeepsWhatWasTyped)
{
    CalculatorDialog d;
    d.show();
    QTest::keyClicks(d.expressionEdit, QStringLiteral("12.5+3"));
    d.press(QStringLiteral("×"));
    d.press(QStringLiteral("4"));
    QTest::keyClick(d.expressionEdit, Qt::Key_Return);
    EXPECT_EQ(d.expressionEdit->text(), QStringLiteral("24.5"));
    EXPECT_TRUE(d.isVisible()); // Enter works the sum out, it does not close the window
    d.press(QStringLiteral("C"));
    QTest::keyClicks(d.expressionEdit, QStringLiteral("8/"));
    d.press(QStringLiteral("="));
    EXPECT_EQ(d.expressionEdit->text(), QStringLiteral("8/"));
    EXPECT_TRUE(d.resultLabel->text().contains(QStringLiteral("不完整")));
}

class CalculatorCommand : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        oldPath = qgetenv("PATH");
        qputenv("PATH", emptyBin.path().toLocal8Bit()); // no desktop calculator to be found
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        MainFixture::TearDown();
    }
    QTemporaryDir emptyBin;
    QByteArray oldPath;
};

TEST_F(CalculatorCommand, WithoutADesktopCalculatorTheProgramsOwnOpensOrItSaysWhy)
{
    MainWindow* w = open();
    // Without the tools: a message, not silence.
    w->action(QStringLiteral("calculator"))->trigger();
    ASSERT_EQ(folder.messages.shown.size(), 1);
    EXPECT_EQ(folder.messages.shown[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(folder.messages.shown[0].text.contains(QStringLiteral("没有找到计算器")));

    installTools(*w, *dm, folder.messages, files, desktop);
    QString title;
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            title = m->windowTitle();
            m->close();
        }
    });
    w->action(QStringLiteral("calculator"))->trigger();
    EXPECT_EQ(title, QStringLiteral("计算器"));
    EXPECT_EQ(folder.messages.shown.size(), 1);
}
