// What a skin may not change (the "*" password mask, tool buttons that look
// disabled when they are) and message boxes that show text as written.
#include "qtmessagebox.h"
#include "skinengine.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Count of pixels that differ between two pictures of the same size.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

} // namespace

TEST(Skins, KeepTheStarMaskAndDisabledToolButtonsLookDisabled)
{
    QTemporaryDir dir;
    const QString skin = dir.filePath(QStringLiteral("蓝色经典.skn"));
    {
        // Like the shipped skins: a caption colour for every tool button.
        QFile f(skin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QToolButton { color: #1d3557; border: 1px solid transparent; }\nQDialog { background: #eef3fa; }\n");
    }
    QtSkinEngine skins;
    skins.load(skin);

    QLineEdit password;
    password.setEchoMode(QLineEdit::Password);
    password.setText(QStringLiteral("abc"));
    password.show();
    EXPECT_EQ(password.displayText(), QStringLiteral("***"));

    QToolButton enabled, disabled;
    for (QToolButton* b : {&enabled, &disabled}) {
        b->setText(QStringLiteral("删除记录"));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->resize(80, 24);
    }
    disabled.setEnabled(false);
    enabled.show();
    disabled.show();
    const QImage on = enabled.grab().toImage();
    const QImage off = disabled.grab().toImage();
    ASSERT_EQ(on.size(), off.size());
    EXPECT_GT(differingPixels(on, off), 20);

    skins.off();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST(MessageBoxes, ShowTheTextAsWritten)
{
    QtMessageBox boxes;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                format = box->textFormat();
                shown = box->text();
                box->accept();
            }
    });
    boxes.show(QStringLiteral("提示"), QStringLiteral("用户【<u>AB</u>】已经存在！"), MsgIcon::Information, MsgButtons::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, QStringLiteral("用户【<u>AB</u>】已经存在！"));
}
