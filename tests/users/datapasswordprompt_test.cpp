// "请输入数据文件密码": a wrong password says so and asks again; five wrong
// tries in a row make the window wait before it takes another.
#include "datapasswordprompt.h"
#include "fakemessagebox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(DataPasswordPrompt, WrongTriesAskAgainAndFiveInARowWait)
{
    FakeMessageBox messages;
    int tries = 0;
    DataPasswordPrompt prompt(&messages, [&tries](const QString& password) {
        ++tries;
        return password == QStringLiteral("right") ? QStringLiteral("x'key'") : QString();
    });
    prompt.waitSeconds = 1;
    prompt.show();
    EXPECT_EQ(prompt.promptLabel->text(), QStringLiteral("请输入数据文件密码："));
    EXPECT_EQ(prompt.rememberBox->text(), QStringLiteral("在这台电脑上记住密码"));

    // Nothing typed is not a try.
    QTest::mouseClick(prompt.okButton, Qt::LeftButton);
    EXPECT_EQ(tries, 0);
    EXPECT_EQ(messages.last().text, QStringLiteral("请输入数据文件密码！"));

    for (int i = 1; i <= 4; ++i) {
        QTest::keyClicks(prompt.passwordEdit, QStringLiteral("wrong"));
        QTest::mouseClick(prompt.okButton, Qt::LeftButton);
        EXPECT_EQ(messages.last().text, QStringLiteral("数据文件密码不正确，请重新输入！"));
        EXPECT_EQ(messages.last().icon, MsgIcon::Critical);
        EXPECT_TRUE(prompt.passwordEdit->text().isEmpty());
        EXPECT_TRUE(prompt.isVisible());
    }
    const int boxes = messages.count();
    QTest::keyClicks(prompt.passwordEdit, QStringLiteral("wrong"));
    QTest::mouseClick(prompt.okButton, Qt::LeftButton);
    EXPECT_EQ(messages.count(), boxes);
    EXPECT_FALSE(prompt.okButton->isEnabled());
    EXPECT_FALSE(prompt.passwordEdit->isEnabled());
    EXPECT_EQ(prompt.waitLabel->text(), QStringLiteral("密码已连续输错5次，请等待1秒后再试。"));
    for (int waited = 0; waited < 50 && !prompt.okButton->isEnabled(); ++waited)
        QTest::qWait(100);
    EXPECT_TRUE(prompt.okButton->isEnabled());
    EXPECT_EQ(tries, 5);

    QTest::keyClicks(prompt.passwordEdit, QStringLiteral("right"));
    prompt.rememberBox->setChecked(true);
    QTest::keyClick(prompt.passwordEdit, Qt::Key_Return);
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.key(), QStringLiteral("x'key'"));
    EXPECT_TRUE(prompt.remember());
}
