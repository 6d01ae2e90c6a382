// The sign-in window driven through its real controls.
#include "passwordprompt.h"
#include "signindialog.h"
#include "useradmindialog.h"
#include "newuserwizard.h"
#include "usertestutil.h"
#include "registry.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QStringList names(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

class LoginTest : public UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        login = std::make_unique<SignInDialog>(dm.get(), &msg);
    }
    void TearDown() override
    {
        login.reset();
        UsersTest::TearDown();
    }
    // Chooses a name and a password and presses 确定.
    void signIn(const QString& name, const QString& password)
    {
        login->userCombo->setCurrentIndex(login->userCombo->findText(name));
        login->passwordEdit->setText(password);
        QTest::mouseClick(login->okButton, Qt::LeftButton);
    }
    std::unique_ptr<SignInDialog> login;
};

TEST_F(LoginTest, WindowAsBuilt)
{
    login->show();
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Zelko家庭理财 V2.8"));
    EXPECT_FALSE(login->userCombo->isEditable());
    EXPECT_EQ(login->passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login->passwordEdit->maxLength(), 20);
    EXPECT_EQ(login->okButton->text(), QStringLiteral("确定"));
    EXPECT_EQ(login->cancelButton->text(), QStringLiteral("取消"));
    EXPECT_EQ(login->userAdminButton->text(), QStringLiteral("用户管理"));
    EXPECT_EQ(login->minimumSize(), login->maximumSize()); // fixed size
}

TEST_F(LoginTest, EmptyUserTableRefusesOkAndUserManagementOpensWithoutPassword)
{
    login->show();
    EXPECT_EQ(login->userCombo->count(), 0);
    QTest::mouseClick(login->okButton, Qt::LeftButton);
    ASSERT_EQ(msg.count(), 1);
    expectMessage(msg.last(), QStringLiteral("提示"), QStringLiteral("用户名不能为空，请重新输入！"), MsgIcon::Information);
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_TRUE(login->isVisible());

    // Twice: the first press creates the administrator, the second finds it;
    // with its empty password neither asks for one.
    for (int round = 0; round < 2; ++round) {
        QStringList opened;
        Users::modalHook() = [&](QDialog& d) {
            opened << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{QStringLiteral("UserAdminDialog")}) << round;
    }
    const QueryResult admin = select(QStringLiteral("SELECT * FROM AC_User"));
    ASSERT_EQ(admin.size(), 1);
    EXPECT_EQ(admin.integer(0, QStringLiteral("UserID")), 0);
    EXPECT_EQ(admin.text(0, QStringLiteral("UserName")), QStringLiteral("管理员"));
    EXPECT_EQ(admin.text(0, QStringLiteral("PassWd")), QString());
    EXPECT_EQ(admin.text(0, QStringLiteral("Description")), QStringLiteral("只能设置和管理其它用户，不能记帐"));
    EXPECT_EQ(admin.integer(0, QStringLiteral("LockFlag")), 0);
    EXPECT_EQ(msg.count(), 1);
    EXPECT_TRUE(login->isVisible());
}

TEST_F(LoginTest, AdministratorPasswordGuardsUserManagement)
{
    addAdministrator(QStringLiteral("Boss"));
    login->show();
    int administrationOpened = 0;
    QString promptTitle;
    QStringList typed{QStringLiteral("boss"), QStringLiteral("Boss")};
    bool cancelPrompt = true;
    Users::modalHook() = [&](QDialog& d) {
        if (auto* p = qobject_cast<PasswordPrompt*>(&d)) {
            p->show();
            promptTitle = p->windowTitle();
            for (const QString& t : typed) {
                p->passwordEdit->setText(t);
                QTest::mouseClick(p->okButton, Qt::LeftButton);
                if (p->result() == QDialog::Accepted)
                    break;
            }
            if (cancelPrompt && p->result() != QDialog::Accepted)
                QTest::keyClick(p->passwordEdit, Qt::Key_Escape);
            return p->result();
        }
        ++administrationOpened;
        return int(QDialog::Rejected);
    };

    typed = {QStringLiteral("boss")}; // wrong letter case, then Esc
    QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
    EXPECT_EQ(promptTitle, QStringLiteral("输入【管理员】的密码"));
    ASSERT_EQ(msg.count(), 1);
    expectMessage(msg.last(), QStringLiteral("错误"), QStringLiteral("密码错误，请重新输入！"), MsgIcon::Critical);
    EXPECT_EQ(administrationOpened, 0);

    typed = {QStringLiteral("Boss")};
    QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
    EXPECT_EQ(administrationOpened, 1);
    EXPECT_EQ(msg.count(), 1);
}

// A user made through administration and the wizard, then signing in.
TEST_F(LoginTest, UserAddedThroughTheWizardSignsIn)
{
    login->show();
    Users::modalHook() = [&](QDialog& d) {
        if (auto* w = qobject_cast<NewUserWizard*>(&d)) {
            w->show();
            w->firstEdit->setText(QStringLiteral("Alice"));
            w->secondEdit->setText(QStringLiteral("家里的会计"));
            QTest::mouseClick(w->nextButton, Qt::LeftButton);
            w->firstEdit->setText(QStringLiteral("Secret"));
            w->secondEdit->setText(QStringLiteral("Secret"));
            QTest::mouseClick(w->nextButton, Qt::LeftButton);
            return w->result();
        }
        auto* a = qobject_cast<UserAdminDialog*>(&d);
        EXPECT_NE(a, nullptr);
        a->show();
        QTest::mouseClick(a->addButton, Qt::LeftButton);
        EXPECT_NE(a->entryOf(QStringLiteral("Alice")), nullptr);
        QTest::mouseClick(a->cancelButton, Qt::LeftButton); // 取消: the user stays added
        return a->result();
    };
    QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
    login->refillUserList(); // what the window's re-activation does
    EXPECT_EQ(names(login->userCombo), QStringList{QStringLiteral("Alice")});
    EXPECT_EQ(rowsOf(QStringLiteral("AC_Type"), 1), 34);
    EXPECT_EQ(rowsOf(QStringLiteral("AC_Plan"), 1), 2);

    for (const QString& wrong : {QStringLiteral("secret"), QStringLiteral("SECRET"), QString()}) {
        signIn(QStringLiteral("Alice"), wrong);
        expectMessage(msg.last(), QStringLiteral("错误"), QStringLiteral("密码错误，请重新输入！"), MsgIcon::Critical);
        EXPECT_EQ(login->result(), QDialog::Rejected);
        EXPECT_EQ(login->passwordEdit->text(), wrong); // the field keeps its text, selected
        EXPECT_EQ(login->passwordEdit->selectedText(), wrong);
    }
    // So typing again replaces the wrong password instead of adding to it.
    signIn(QStringLiteral("Alice"), QStringLiteral("secret"));
    QTest::keyClicks(login->passwordEdit, QStringLiteral("Secret"));
    EXPECT_EQ(login->passwordEdit->text(), QStringLiteral("Secret"));
    EXPECT_EQ(dm->currentUser, QStringLiteral("0"));
    signIn(QStringLiteral("Alice"), QStringLiteral("Secret"));
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(dm->currentUser, QStringLiteral("1"));
}

TEST_F(LoginTest, PasswordsCompareExactly)
{
    struct Case {
        const char* stored;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {"Secret", "Secret", true}, {"Secret", "secret", false}, {"Secret", "Secret ", false},
        {"", "", true},             {"", "x", false},            {"密码ä", "密码ä", true},
        {"p'w%_", "p'w%_", true},
    };
    int id = 1;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("user%1").arg(id);
        addUserRow(db(), id, name, QString::fromUtf8(c.stored));
        login->refillUserList();
        msg.clear();
        dm->currentUser = QStringLiteral("0");
        login->setResult(QDialog::Rejected);
        signIn(name, QString::fromUtf8(c.typed));
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        EXPECT_EQ(login->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dm->currentUser, c.accepted ? QString::number(id) : QStringLiteral("0"));
        EXPECT_EQ(msg.count(), c.accepted ? 0 : 1);
        ++id;
    }
}

TEST_F(LoginTest, OlderPlainTextPasswordIsStoredHashedOnSignIn)
{
    db().exec(QStringLiteral("INSERT INTO AC_User VALUES (1, 'Old', 'Plain1', '', 0)"));
    login->show();
    signIn(QStringLiteral("Old"), QStringLiteral("plain1"));
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_EQ(storedPassword(1), QStringLiteral("Plain1")); // a refusal changes nothing

    signIn(QStringLiteral("Old"), QStringLiteral("Plain1"));
    EXPECT_EQ(login->result(), QDialog::Accepted);
    const QString stored = storedPassword(1);
    EXPECT_TRUE(Passwords::isHash(stored));
    EXPECT_TRUE(Passwords::verify(stored, QStringLiteral("Plain1")));
    EXPECT_FALSE(Passwords::verify(stored, QStringLiteral("plain1")));
}

TEST_F(LoginTest, OlderPlainTextAdministratorPasswordIsStoredHashedByThePrompt)
{
    db().exec(QStringLiteral("INSERT INTO AC_User VALUES (0, '管理员', 'Root', '', 0)"));
    login->show();
    Users::modalHook() = [&](QDialog& d) {
        if (auto* p = qobject_cast<PasswordPrompt*>(&d)) {
            p->show();
            p->passwordEdit->setText(QStringLiteral("Root"));
            QTest::keyClick(p->passwordEdit, Qt::Key_Return); // Enter presses 确定
            return p->result();
        }
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
    EXPECT_TRUE(Passwords::isHash(storedPassword(0)));
    EXPECT_TRUE(Passwords::verify(storedPassword(0), QStringLiteral("Root")));
}

TEST_F(LoginTest, ListOffersUnlockedUsersByNameAndPreselectsTheLastOne)
{
    addAdministrator();
    addUserRow(db(), 1, QStringLiteral("Zoe"), QString());
    addUserRow(db(), 2, QStringLiteral("amy"), QString());
    addUserRow(db(), 3, QStringLiteral("Locked"), QString(), true);
    addUserRow(db(), 4, QStringLiteral("Bob"), QString());

    struct Case {
        int lastUser;
        const char* selected;
    };
    const Case cases[] = {{4, "Bob"}, {1, "Zoe"}, {3, "amy"} /* locked */, {9, "amy"} /* deleted */,
                          {0, "amy"}};
    for (const Case& c : cases) {
        dm->settings().setLastUserId(c.lastUser);
        login->refillUserList();
        SCOPED_TRACE(c.lastUser);
        EXPECT_EQ(names(login->userCombo),
                  (QStringList{QStringLiteral("amy"), QStringLiteral("Bob"), QStringLiteral("Zoe")}));
        EXPECT_EQ(login->userCombo->currentText(), QString::fromLatin1(c.selected));
    }
}

TEST_F(LoginTest, SpaceStepsThroughNamesAndArrowsMoveTheFocus)
{
    addUserRow(db(), 1, QStringLiteral("A"), QString());
    addUserRow(db(), 2, QStringLiteral("B"), QString());
    addUserRow(db(), 3, QStringLiteral("C"), QString());
    showActive(login.get());
    EXPECT_EQ(login->focusWidget(), login->passwordEdit); // activation focuses the password
    login->userCombo->setFocus();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(login->userCombo, Qt::Key_Space);
        seen << login->userCombo->currentText();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));

    QTest::keyClick(login->userCombo, Qt::Key_Right);
    EXPECT_EQ(login->userCombo->currentText(), QStringLiteral("B"));
    EXPECT_EQ(login->focusWidget(), login->passwordEdit);
    login->passwordEdit->setText(QStringLiteral("xy"));
    QTest::keyClick(login->passwordEdit, Qt::Key_Right);
    EXPECT_EQ(login->focusWidget(), login->okButton);
    QTest::keyClick(login->okButton, Qt::Key_Left);
    QTest::keyClick(login->passwordEdit, Qt::Key_Left);
    EXPECT_EQ(login->focusWidget(), login->userCombo);
    QTest::keyClick(login->userCombo, Qt::Key_Left);
    EXPECT_EQ(login->userCombo->currentText(), QStringLiteral("B"));
}

TEST_F(LoginTest, EnterSignsInAndEscCancels)
{
    addUserRow(db(), 1, QStringLiteral("A"), QStringLiteral("pw"));
    login->show();
    login->passwordEdit->setText(QStringLiteral("pw"));
    QTest::keyClick(login->passwordEdit, Qt::Key_Return);
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(dm->currentUser, QStringLiteral("1"));

    SignInDialog again(dm.get(), &msg);
    again.show();
    QTest::keyClick(again.userCombo, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(LoginTest, ChoosingADefaultUserInAdministrationSignsThemInAtOnce)
{
    addAdministrator();
    addUserRow(db(), 1, QStringLiteral("Alice"), QStringLiteral("pw"));
    addUserRow(db(), 2, QStringLiteral("Bob"), QStringLiteral("pw"));
    login->show();
    Users::modalHook() = [&](QDialog& d) {
        auto* a = qobject_cast<UserAdminDialog*>(&d);
        a->show();
        a->requirePasswordCheck->setChecked(false);
        a->userList->setCurrentItem(a->entryOf(QStringLiteral("Bob")));
        QTest::mouseClick(a->okButton, Qt::LeftButton);
        return a->result();
    };
    QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
    EXPECT_EQ(dm->settings().defaultUserId(), 2);
    EXPECT_EQ(Registry::installPath(), dm->programFolder());
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(dm->currentUser, QStringLiteral("2"));
    EXPECT_EQ(msg.count(), 0);
}

TEST_F(LoginTest, AdministrationClosedWithoutDefaultUserKeepsTheWindowOpen)
{
    addAdministrator();
    addUserRow(db(), 1, QStringLiteral("Alice"), QStringLiteral("pw"));
    dm->settings().setDefaultUserId(1);
    login->show();
    Users::modalHook() = [&](QDialog& d) {
        auto* a = qobject_cast<UserAdminDialog*>(&d);
        a->show();
        QTest::mouseClick(a->okButton, Qt::LeftButton); // the box is ticked: nobody signs in automatically
        return a->result();
    };
    QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
    EXPECT_EQ(dm->settings().defaultUserId(), 0);
    EXPECT_EQ(dm->currentUser, QStringLiteral("0"));
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_EQ(login->userCombo->currentText(), QStringLiteral("Alice"));
}

TEST_F(LoginTest, QuotesAndPercentInNamesAreData)
{
    addUserRow(db(), 1, QStringLiteral("O'Brien"), QStringLiteral("it's 100%"), false, QStringLiteral("50% 'off'"));
    addUserRow(db(), 2, QStringLiteral("O%"), QStringLiteral("x"));
    login->show();
    signIn(QStringLiteral("O'Brien"), QStringLiteral("it's 100%"));
    EXPECT_EQ(msg.count(), 0);
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(dm->currentUser, QStringLiteral("1"));
}

TEST_F(LoginTest, EveryButtonPlaysTheClickSoundFirst)
{
    enableClickSound();
    addUserRow(db(), 1, QStringLiteral("A"), QStringLiteral("pw"));
    login->show();
    int playedWhenAsked = -1;
    msg.onShow = [&](const ShownMessage&) { playedWhenAsked = folder.sound.played.size(); };
    QTest::mouseClick(login->okButton, Qt::LeftButton); // wrong (empty) password
    EXPECT_EQ(playedWhenAsked, 1);
    int playedWhenOpened = -1;
    Users::modalHook() = [&](QDialog&) {
        playedWhenOpened = folder.sound.played.size();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(login->userAdminButton, Qt::LeftButton);
    EXPECT_EQ(playedWhenOpened, 2);
    QTest::mouseClick(login->cancelButton, Qt::LeftButton);
    EXPECT_EQ(folder.sound.played.size(), 3);
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_TRUE(folder.sound.played.first().endsWith(QStringLiteral("Sound/push.wav")));
}

} // namespace

TEST_F(LoginTest, TheFirstUserHintShowsOnlyWhileThereIsNoUserAndLongNamesAreElided)
{
    login->show();
    EXPECT_TRUE(login->firstUserHint->isVisible());
    EXPECT_EQ(login->firstUserHint->text(), QStringLiteral("还没有家庭成员：请单击<用户管理>添加第一位家庭成员。"));

    addAdministrator();
    const QString longName = QString(20, QChar(0x957F)); // 20 × 长
    addUserRow(db(), 1, longName, QString());
    login->refillUserList();
    EXPECT_FALSE(login->firstUserHint->isVisible());
    // Shown cut with an ellipsis inside the 200 px box, signed in by its full name.
    const QString shown = login->userCombo->currentText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(login->userCombo->fontMetrics().horizontalAdvance(shown), 200);
    QTest::mouseClick(login->okButton, Qt::LeftButton);
    EXPECT_EQ(msg.count(), 0);
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(dm->currentUser, QStringLiteral("1"));
}
