// User administration and its two dialogs, driven through their controls.
#include "registry.h"
#include "userpropertiesdialog.h"
#include "changepassworddialog.h"
#include "useradmindialog.h"
#include "usertestutil.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The administrator, Alice (1), Bob (2, locked) and Carol (3, the default user).
class AdministrationTest : public UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        addAdministrator();
        addUserRow(db(), 1, QStringLiteral("Alice"), QStringLiteral("a"), false, QStringLiteral("妈妈"));
        addUserRow(db(), 2, QStringLiteral("Bob"), QStringLiteral("b"), true);
        addUserRow(db(), 3, QStringLiteral("Carol"), QStringLiteral("c"));
        for (int id : {1, 2, 3})
            addRowsEverywhere(id);
        dm->settings().setDefaultUserId(3);
        open();
    }
    void TearDown() override
    {
        admin.reset();
        UsersTest::TearDown();
    }
    void open()
    {
        admin = std::make_unique<UserAdminDialog>(dm.get(), &msg);
        admin->show();
    }
    void pick(const QString& name)
    {
        QTreeWidgetItem* item = admin->entryOf(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        admin->userList->setCurrentItem(item);
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < admin->userList->topLevelItemCount(); ++i)
            out << admin->userList->topLevelItem(i)->text(0);
        return out;
    }
    qint64 allRows()
    {
        qint64 n = 0;
        for (const QString& t : UserStore::userTables())
            n += scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t));
        return n;
    }
    std::unique_ptr<UserAdminDialog> admin;
};

TEST_F(AdministrationTest, ListsEveryUserWithIconAndSelectsTheFirst)
{
    EXPECT_EQ(admin->windowTitle(), QStringLiteral("用户和密码"));
    EXPECT_TRUE(admin->requirePasswordCheck->isChecked());
    EXPECT_EQ(admin->userList->headerItem()->text(0), QStringLiteral("用户名"));
    EXPECT_EQ(admin->userList->headerItem()->text(1), QStringLiteral("说明"));
    EXPECT_EQ(admin->userList->columnWidth(0), 140);
    EXPECT_EQ(admin->userList->columnWidth(1), 210);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol"),
                                     QStringLiteral("管理员")}));
    EXPECT_EQ(admin->entryOf(QStringLiteral("Alice"))->text(1), QStringLiteral("妈妈"));
    EXPECT_EQ(Users::rowIcon(admin->entryOf(QStringLiteral("管理员"))), Users::UserIcon::Administrator);
    EXPECT_EQ(Users::rowIcon(admin->entryOf(QStringLiteral("Carol"))), Users::UserIcon::DefaultUser);
    EXPECT_EQ(Users::rowIcon(admin->entryOf(QStringLiteral("Bob"))), Users::UserIcon::Locked);
    EXPECT_EQ(Users::rowIcon(admin->entryOf(QStringLiteral("Alice"))), Users::UserIcon::Ordinary);
    EXPECT_EQ(admin->selectedEntry(), admin->entryOf(QStringLiteral("Alice")));
    EXPECT_EQ(admin->passwordGroup->title(), QStringLiteral("【Alice】的密码"));
    EXPECT_EQ(admin->changePasswordLabel->text(), QStringLiteral("要更改【Alice】的密码，"));
    EXPECT_EQ(admin->clickSetPasswordLabel->text(), QStringLiteral("请单击<设置密码>。"));

    pick(QStringLiteral("Bob"));
    EXPECT_EQ(admin->passwordGroup->title(), QStringLiteral("【Bob】的密码"));
    EXPECT_EQ(admin->changePasswordLabel->text(), QStringLiteral("要更改【Bob】的密码，"));
}

// Each refusal: which user, which button, the message; nothing changes and the window stays.
TEST_F(AdministrationTest, RefusalsLeaveEverythingAsItWas)
{
    enum Button { Delete, Properties, MakeDefault };
    struct Case {
        const char* user;
        Button button;
        const char* message;
    };
    const Case cases[] = {
        {"管理员", Delete, "管理员不允许被删除！"},
        {"Carol", Delete, "默认用户不允许被删除！"},
        {"管理员", Properties, "管理员不允许修改属性！"},
        {"管理员", MakeDefault, "管理员不允许作为默认用户！"},
        {"Bob", MakeDefault, "锁定用户不允许作为默认用户！"},
    };
    const qint64 before = allRows();
    Users::modalHook() = [](QDialog&) {
        ADD_FAILURE() << "no dialog may open";
        return int(QDialog::Rejected);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        msg.clear();
        pick(QString::fromUtf8(c.user));
        admin->requirePasswordCheck->setChecked(c.button != MakeDefault);
        QPushButton* b = c.button == Delete       ? admin->deleteButton
                         : c.button == Properties ? admin->propertiesButton
                                                  : admin->okButton;
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(msg.count(), 1);
        expectMessage(msg.last(), QStringLiteral("提示"), QString::fromUtf8(c.message), MsgIcon::Information);
        EXPECT_TRUE(admin->isVisible());
        EXPECT_EQ(admin->result(), QDialog::Rejected);
    }
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(listed().size(), 4);
    EXPECT_EQ(dm->settings().defaultUserId(), 3);
    EXPECT_TRUE(Registry::installPath().isEmpty());
}

TEST_F(AdministrationTest, NothingSelected)
{
    admin->userList->clearSelection();
    struct Case {
        QPushButton* button;
        const char* message;
    };
    const Case cases[] = {
        {admin->deleteButton, "请选择要删除的用户！"},
        {admin->propertiesButton, "请选择要修改的用户！"},
        {admin->setPasswordButton, "请选择要设置密码的用户！"},
    };
    for (const Case& c : cases) {
        msg.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(msg.count(), 1);
        expectMessage(msg.last(), QStringLiteral("提示"), QString::fromUtf8(c.message), MsgIcon::Information);
    }
    // 确定 without the box and without a selection: with a default user it just closes.
    admin->requirePasswordCheck->setChecked(false);
    msg.clear();
    QTest::mouseClick(admin->okButton, Qt::LeftButton);
    EXPECT_EQ(msg.count(), 0);
    EXPECT_FALSE(admin->isVisible());
    EXPECT_EQ(admin->result(), QDialog::Rejected);
    EXPECT_EQ(dm->settings().defaultUserId(), 3);

    dm->settings().setDefaultUserId(0);
    open();
    admin->userList->clearSelection();
    admin->requirePasswordCheck->setChecked(false);
    QTest::mouseClick(admin->okButton, Qt::LeftButton);
    expectMessage(msg.last(), QStringLiteral("提示"), QStringLiteral("请选择默认用户！"), MsgIcon::Information);
    EXPECT_TRUE(admin->isVisible());
}

TEST_F(AdministrationTest, OkWithTheBoxTickedClearsTheDefaultUser)
{
    QTest::keyClick(admin->userList, Qt::Key_Return); // Enter presses 确定
    EXPECT_EQ(admin->result(), QDialog::Accepted);
    EXPECT_EQ(dm->settings().defaultUserId(), 0);
    EXPECT_TRUE(Registry::installPath().isEmpty());
}

TEST_F(AdministrationTest, ChoosingTheDefaultUserStoresItAndTheInstallPath)
{
    pick(QStringLiteral("Alice"));
    admin->requirePasswordCheck->setChecked(false);
    QTest::mouseClick(admin->okButton, Qt::LeftButton);
    EXPECT_EQ(msg.count(), 0);
    EXPECT_EQ(admin->result(), QDialog::Accepted);
    EXPECT_EQ(dm->settings().defaultUserId(), 1);
    EXPECT_EQ(Registry::installPath(), dm->programFolder());
    Registry::removeInstallPath();
}

TEST_F(AdministrationTest, CancelChangesNothing)
{
    pick(QStringLiteral("Alice"));
    admin->requirePasswordCheck->setChecked(false);
    QTest::keyClick(admin->userList, Qt::Key_Escape);
    EXPECT_EQ(admin->result(), QDialog::Rejected);
    EXPECT_EQ(dm->settings().defaultUserId(), 3);
}

TEST_F(AdministrationTest, CancellingEitherDeleteQuestionKeepsTheUser)
{
    const qint64 before = allRows();
    for (int cancelAt = 0; cancelAt < 2; ++cancelAt) {
        msg.clear();
        pick(QStringLiteral("Alice"));
        if (cancelAt == 1)
            msg.answerNext(MsgAnswer::Ok);
        msg.answerNext(MsgAnswer::Cancel);
        QTest::mouseClick(admin->deleteButton, Qt::LeftButton);
        ASSERT_EQ(msg.count(), cancelAt + 1);
        expectMessage(msg.shown[0], QStringLiteral("重要提示"), QStringLiteral("确实要删除【Alice】吗？"),
                      MsgIcon::Question);
        EXPECT_EQ(msg.shown[0].buttons, MsgButtons::OkCancel);
        if (cancelAt == 1) {
            expectMessage(msg.shown[1], QStringLiteral("警告"), QStringLiteral("该用户所有记录将被全部删除，是否继续？"),
                          MsgIcon::Warning);
            EXPECT_EQ(msg.shown[1].buttons, MsgButtons::OkCancel);
        }
        EXPECT_EQ(allRows(), before);
        EXPECT_NE(admin->entryOf(QStringLiteral("Alice")), nullptr);
    }
}

TEST_F(AdministrationTest, DeletingRemovesTheUsersRowsEverywhere)
{
    pick(QStringLiteral("Alice"));
    QTest::mouseClick(admin->deleteButton, Qt::LeftButton);
    EXPECT_EQ(msg.count(), 2);
    for (const QString& t : UserStore::userTables()) {
        EXPECT_EQ(rowsOf(t, 1), 0) << t.toStdString();
        EXPECT_EQ(rowsOf(t, 2), 1) << t.toStdString(); // others keep theirs
    }
    EXPECT_EQ(admin->entryOf(QStringLiteral("Alice")), nullptr);
    EXPECT_EQ(admin->selectedEntry(), admin->userList->topLevelItem(0));

    // The last ordinary users go: the administrator stays, selected.
    dm->settings().setDefaultUserId(0);
    for (const char* name : {"Bob", "Carol"}) {
        pick(QString::fromUtf8(name));
        QTest::mouseClick(admin->deleteButton, Qt::LeftButton);
    }
    EXPECT_EQ(listed(), QStringList{QStringLiteral("管理员")});
    EXPECT_EQ(admin->selectedEntry(), admin->entryOf(QStringLiteral("管理员")));
    EXPECT_EQ(admin->passwordGroup->title(), QStringLiteral("【管理员】的密码"));
}

TEST_F(AdministrationTest, AFailedDeletionIsUndoneWhole)
{
    // The last of the eleven statements fails: the ten before it must not stay done.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER keep_types BEFORE DELETE ON AC_Type "
                                         "WHEN old.UserID = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const qint64 before = allRows();
    pick(QStringLiteral("Alice"));
    QTest::mouseClick(admin->deleteButton, Qt::LeftButton);
    ASSERT_EQ(msg.count(), 3);
    EXPECT_EQ(msg.last().title, QStringLiteral("程序错误"));
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("修改记录错误: {DELETE FROM AC_Type")));
    EXPECT_EQ(allRows(), before);
    for (const QString& t : UserStore::userTables())
        EXPECT_EQ(rowsOf(t, 1), 1) << t.toStdString();
    EXPECT_NE(admin->entryOf(QStringLiteral("Alice")), nullptr);
}

TEST_F(AdministrationTest, SettingAPassword)
{
    struct Case {
        const char* first;
        const char* second;
        bool accepted;
    };
    const Case cases[] = {
        {"new", "New", false},
        {"new", "", false},
        {"it's 100%", "it's 100%", true},
        {"", "", true}, // clears the password
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        msg.clear();
        pick(QStringLiteral("Alice"));
        QString title;
        int result = -1;
        Users::modalHook() = [&](QDialog& d) {
            auto* p = qobject_cast<ChangePasswordDialog*>(&d);
            EXPECT_NE(p, nullptr);
            p->show();
            title = p->windowTitle();
            EXPECT_EQ(p->newPasswordEdit->echoMode(), QLineEdit::Password);
            EXPECT_EQ(p->newPasswordEdit->maxLength(), 20);
            p->newPasswordEdit->setText(QString::fromUtf8(c.first));
            p->confirmPasswordEdit->setText(QString::fromUtf8(c.second));
            QTest::mouseClick(p->okButton, Qt::LeftButton);
            result = p->result();
            if (result != QDialog::Accepted)
                QTest::mouseClick(p->cancelButton, Qt::LeftButton);
            return p->result();
        };
        const QString before = storedPassword(1);
        QTest::mouseClick(admin->setPasswordButton, Qt::LeftButton);
        EXPECT_EQ(title, QStringLiteral("设置【Alice】的密码"));
        ASSERT_EQ(msg.count(), 1);
        if (c.accepted) {
            EXPECT_EQ(result, QDialog::Accepted);
            expectMessage(msg.last(), QStringLiteral("提示"), QStringLiteral("密码修改成功！"), MsgIcon::Information);
            const QString stored = storedPassword(1);
            if (QString::fromUtf8(c.first).isEmpty()) {
                EXPECT_EQ(stored, QString());
            } else {
                EXPECT_TRUE(Passwords::isHash(stored));
                EXPECT_TRUE(Passwords::verify(stored, QString::fromUtf8(c.first)));
            }
        } else {
            EXPECT_EQ(result, QDialog::Rejected);
            expectMessage(msg.last(), QStringLiteral("提示"),
                          QStringLiteral("密码不匹配！请在两个输入框内键入相同密码。"), MsgIcon::Information);
            EXPECT_EQ(storedPassword(1), before);
        }
    }
}

TEST_F(AdministrationTest, TheAdministratorsPasswordCanBeSet)
{
    pick(QStringLiteral("管理员"));
    Users::modalHook() = [&](QDialog& d) {
        auto* p = qobject_cast<ChangePasswordDialog*>(&d);
        p->show();
        p->newPasswordEdit->setText(QStringLiteral("Boss"));
        p->confirmPasswordEdit->setText(QStringLiteral("Boss"));
        QTest::keyClick(p->confirmPasswordEdit, Qt::Key_Return);
        return p->result();
    };
    QTest::mouseClick(admin->setPasswordButton, Qt::LeftButton);
    EXPECT_TRUE(Passwords::verify(storedPassword(0), QStringLiteral("Boss")));
}

// The properties dialog: each case types a name (and ticks the lock) on a user.
TEST_F(AdministrationTest, PropertiesDialogRules)
{
    struct Case {
        const char* user;
        const char* newName;
        bool lock;
        const char* message; // nullptr: accepted
        const char* description = nullptr; // typed over the stored one when given
    };
    const Case cases[] = {
        {"Alice", "", false, "用户名不能为空！"},
        {"Alice", "Al\tice", false, "用户名中不能有换行符、制表符等控制字符，请删除后再保存！"},
        {"Alice", "Alice", false, "说明中不能有换行符、制表符等控制字符，请删除后再保存！", "会计\t出纳"},
        {"Alice", "Alice", false, "说明的开头和结尾不能是空格，请删除后再保存！", "会计 "},
        {"Alice", "Bob", false, "用户已经存在！"},
        {"Alice", "bob", false, "用户已经存在！"}, // names compare without letter case
        {"Alice", "管理员", false, "用户已经存在！"},
        {"Carol", "Carol", false, "默认用户不允许锁定！"},
        {"Alice", "Alice", false, nullptr}, // keeping one's own name is fine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " -> " + c.newName);
        msg.clear();
        pick(QString::fromUtf8(c.user));
        Users::modalHook() = [&](QDialog& d) {
            auto* p = qobject_cast<UserPropertiesDialog*>(&d);
            EXPECT_NE(p, nullptr);
            p->show();
            EXPECT_EQ(p->windowTitle(), QStringLiteral("用户【") + QString::fromUtf8(c.user) + QStringLiteral("】的属性"));
            EXPECT_EQ(p->nameEdit->text(), QString::fromUtf8(c.user));
            p->nameEdit->setText(QString::fromUtf8(c.newName));
            if (c.description)
                p->descriptionEdit->setText(QString::fromUtf8(c.description));
            p->lockCheck->setChecked(c.lock);
            QTest::mouseClick(p->okButton, Qt::LeftButton);
            const int r = p->result();
            if (r != QDialog::Accepted)
                QTest::mouseClick(p->cancelButton, Qt::LeftButton);
            return r;
        };
        QTest::mouseClick(admin->propertiesButton, Qt::LeftButton);
        if (c.message) {
            ASSERT_EQ(msg.count(), 1);
            expectMessage(msg.last(), QStringLiteral("提示"), QString::fromUtf8(c.message), MsgIcon::Information);
        } else {
            EXPECT_EQ(msg.count(), 0);
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_User WHERE UserName = 'Alice' AND UserID = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_User")), 4);
}

TEST_F(AdministrationTest, PropertiesChangeNameDescriptionAndLock)
{
    pick(QStringLiteral("Alice"));
    Users::modalHook() = [&](QDialog& d) {
        auto* p = qobject_cast<UserPropertiesDialog*>(&d);
        p->show();
        EXPECT_EQ(p->descriptionEdit->text(), QStringLiteral("妈妈"));
        EXPECT_FALSE(p->lockCheck->isChecked());
        EXPECT_EQ(p->nameEdit->maxLength(), 20);
        EXPECT_EQ(p->descriptionEdit->maxLength(), 250);
        p->nameEdit->setText(QStringLiteral("O'Brien"));
        p->descriptionEdit->setText(QStringLiteral("50% 'off' _x_"));
        p->lockCheck->setChecked(true);
        QTest::mouseClick(p->okButton, Qt::LeftButton);
        return p->result();
    };
    const QPoint at = admin->userList->visualItemRect(admin->entryOf(QStringLiteral("Alice"))).center();
    QTest::mouseClick(admin->userList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(admin->userList->viewport(), Qt::LeftButton, {}, at); // double-click acts as 属性
    EXPECT_EQ(msg.count(), 0);
    const QueryResult r = select(QStringLiteral("SELECT * FROM AC_User WHERE UserID = 1"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.text(0, QStringLiteral("UserName")), QStringLiteral("O'Brien"));
    EXPECT_EQ(r.text(0, QStringLiteral("Description")), QStringLiteral("50% 'off' _x_"));
    EXPECT_EQ(r.integer(0, QStringLiteral("LockFlag")), 1);
    QTreeWidgetItem* item = admin->entryOf(QStringLiteral("O'Brien"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(1), QStringLiteral("50% 'off' _x_"));
    EXPECT_EQ(Users::rowIcon(item), Users::UserIcon::Locked);
    EXPECT_EQ(admin->entryOf(QStringLiteral("Alice")), nullptr);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Bob"), QStringLiteral("Carol"), QStringLiteral("O'Brien"),
                                     QStringLiteral("管理员")}));

    // Unlocking gives the ordinary icon back; the locked user then may be the default.
    pick(QStringLiteral("O'Brien"));
    Users::modalHook() = [&](QDialog& d) {
        auto* p = qobject_cast<UserPropertiesDialog*>(&d);
        p->show();
        EXPECT_TRUE(p->lockCheck->isChecked());
        p->lockCheck->setChecked(false);
        QTest::mouseClick(p->okButton, Qt::LeftButton);
        return p->result();
    };
    QTest::mouseClick(admin->propertiesButton, Qt::LeftButton);
    EXPECT_EQ(Users::rowIcon(admin->entryOf(QStringLiteral("O'Brien"))), Users::UserIcon::Ordinary);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LockFlag FROM AC_User WHERE UserID = 1")), 0);
}

TEST_F(AdministrationTest, ClearingTheDefaultUserMakesItsPropertiesEditable)
{
    QTest::mouseClick(admin->okButton, Qt::LeftButton); // ticked box: default user cleared
    open();
    pick(QStringLiteral("Carol"));
    Users::modalHook() = [&](QDialog& d) {
        auto* p = qobject_cast<UserPropertiesDialog*>(&d);
        p->show();
        p->lockCheck->setChecked(true);
        QTest::mouseClick(p->okButton, Qt::LeftButton);
        return p->result();
    };
    QTest::mouseClick(admin->propertiesButton, Qt::LeftButton);
    EXPECT_EQ(msg.count(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LockFlag FROM AC_User WHERE UserID = 3")), 1);
}

} // namespace

TEST_F(AdministrationTest, UserNamesAreShownAsTypedAndLongOnesDoNotMoveTheButtons)
{
    addUserRow(db(), 4, QStringLiteral("爸&妈"), QString());
    addUserRow(db(), 5, QString(20, QChar(0x957F)), QString());
    open();
    pick(QStringLiteral("爸&妈"));
    // "&" would otherwise turn into a shortcut underline and vanish from the caption.
    EXPECT_EQ(admin->passwordGroup->title(), QStringLiteral("【爸&&妈】的密码"));
    EXPECT_TRUE(admin->changePasswordLabel->text().contains(QStringLiteral("爸&妈")));
    QApplication::processEvents();
    const QSize size = admin->size();
    const QPoint ok = admin->okButton->pos();
    pick(QString(20, QChar(0x957F)));
    QApplication::processEvents();
    EXPECT_EQ(admin->size(), size);
    EXPECT_EQ(admin->okButton->pos(), ok);
    EXPECT_TRUE(admin->changePasswordLabel->text().contains(QChar(0x2026)));
}
