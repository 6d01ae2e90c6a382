// Renders the sign-in and user administration windows to PNG files, to look
// at them as a user would. ctest does not run it; by hand:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb ZELKO_SHOT_DIR=/tmp/shots/users ./bin/users_screenshots
#include "userpropertiesdialog.h"
#include "changepassworddialog.h"
#include "passwordprompt.h"
#include "signindialog.h"
#include "useradmindialog.h"
#include "newuserwizard.h"
#include "usertestutil.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString shotFolder()
{
    const QString f = qEnvironmentVariable("ZELKO_SHOT_DIR", QStringLiteral("/tmp/shots/users"));
    QDir().mkpath(f);
    return f + QLatin1Char('/');
}

void shoot(QWidget* w, const QString& name)
{
    w->show();
    QTest::qWait(150);
    EXPECT_TRUE(w->grab().save(shotFolder() + name + QStringLiteral(".png"))) << name.toStdString();
}

class Shots : public UsersTest {};

TEST_F(Shots, AllWindows)
{
    {
        // A new database: the hint how the first family member is made.
        SignInDialog first(dm.get(), &msg);
        shoot(&first, QStringLiteral("SignInDialog-first"));
    }
    addAdministrator(QStringLiteral("admin"));
    addUserRow(db(), 1, QStringLiteral("张三"), QStringLiteral("pw"), false, QStringLiteral("爸爸，管家里的大账"));
    addUserRow(db(), 2, QStringLiteral("李四"), QString(), true, QStringLiteral("暂时不用"));
    addUserRow(db(), 3, QStringLiteral("王小明"), QString(), false, QStringLiteral("上大学的儿子"));
    addUserRow(db(), 4, QStringLiteral("Alice"), QString());
    addUserRow(db(), 5, QStringLiteral("爸&妈"), QString());
    addUserRow(db(), 6, QStringLiteral("一个非常非常非常长的家庭成员名字"), QString());
    dm->settings().setDefaultUserId(3);
    dm->settings().setLastUserId(1);

    SignInDialog login(dm.get(), &msg);
    login.passwordEdit->setText(QStringLiteral("secret"));
    shoot(&login, QStringLiteral("SignInDialog"));

    PasswordPrompt prompt(dm.get(), &msg);
    prompt.userId = QStringLiteral("0");
    prompt.passwordEdit->setText(QStringLiteral("abc"));
    shoot(&prompt, QStringLiteral("PasswordPrompt"));

    UserAdminDialog admin(dm.get(), &msg);
    shoot(&admin, QStringLiteral("UserAdminDialog"));
    admin.userList->setCurrentItem(admin.entryOf(QStringLiteral("爸&妈")));
    shoot(&admin, QStringLiteral("UserAdminDialog-ampersand"));
    admin.userList->setCurrentItem(admin.entryOf(QStringLiteral("一个非常非常非常长的家庭成员名字")));
    shoot(&admin, QStringLiteral("UserAdminDialog-long-name"));
    {
        dm->settings().setLastUserId(6);
        SignInDialog longName(dm.get(), &msg);
        shoot(&longName, QStringLiteral("SignInDialog-long-name"));
        dm->settings().setLastUserId(1);
    }

    ChangePasswordDialog pw(dm.get(), &msg, QStringLiteral("张三"));
    pw.newPasswordEdit->setText(QStringLiteral("1234"));
    shoot(&pw, QStringLiteral("ChangePasswordDialog"));

    UserPropertiesDialog props(dm.get(), &msg, admin.entryOf(QStringLiteral("张三")));
    shoot(&props, QStringLiteral("UserPropertiesDialog"));

    NewUserWizard wizard(dm.get(), &msg, admin.userList);
    wizard.firstEdit->setText(QStringLiteral("赵六"));
    wizard.secondEdit->setText(QStringLiteral("女儿"));
    shoot(&wizard, QStringLiteral("NewUserWizard-1"));
    QTest::mouseClick(wizard.nextButton, Qt::LeftButton);
    wizard.firstEdit->setText(QStringLiteral("abcd"));
    shoot(&wizard, QStringLiteral("NewUserWizard-2"));
}

} // namespace
