#include "useradmindialog.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "registry.h"
#include "userpropertiesdialog.h"
#include "changepassworddialog.h"
#include "newuserwizard.h"
#include "userstore.h"
#include "userwidgets.h"

#include <QCheckBox>
#include <algorithm>
#include <QShowEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
void info(IMessageBox* msg, const char* text)
{
    msg->show(QStringLiteral("提示"), QString::fromUtf8(text), MsgIcon::Information);
}

// The stored user of a list entry; without one the reason is shown (no
// entry chosen: noEntry; the user is gone: "该用户不存在！").
std::optional<UserStore::User> userOf(DataModule* dm, IMessageBox* msg, QTreeWidgetItem* item, const char* noEntry)
{
    if (!item) {
        info(msg, noEntry);
        return std::nullopt;
    }
    auto u = UserStore::findByName(*dm, item->text(0));
    if (!u)
        info(msg, "该用户不存在！");
    return u;
}
} // namespace

UserAdminDialog::UserAdminDialog(DataModule* dm, IMessageBox* msg, QWidget* parent)
    : QDialog(parent), dm_(dm), msg_(msg)
{
    setWindowTitle(QStringLiteral("用户和密码"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    introFirstLine = new QLabel(QStringLiteral("请从下面的列表中选择授予或拒绝访问系统的用户，还"), this);
    introSecondLine = new QLabel(QStringLiteral("可以更改其密码和其他设置。"), this);
    requirePasswordCheck = new QCheckBox(QStringLiteral("要使用软件，用户必须输入用户名和密码"), this);
    requirePasswordCheck->setChecked(true);

    userList = new QTreeWidget(this);
    userList->setColumnCount(2);
    userList->setHeaderLabels({QStringLiteral("用户名"), QStringLiteral("说明")});
    userList->setRootIsDecorated(false);
    userList->setItemsExpandable(false);
    userList->setUniformRowHeights(true);
    userList->setSelectionMode(QAbstractItemView::SingleSelection);
    userList->setSelectionBehavior(QAbstractItemView::SelectRows);
    userList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    userList->setSortingEnabled(true);
    userList->sortByColumn(0, Qt::AscendingOrder);
    userList->header()->setSectionsClickable(false);
    userList->header()->setSortIndicatorShown(false);
    userList->header()->setStretchLastSection(false);
    userList->setColumnWidth(0, 140);
    userList->setColumnWidth(1, 210);
    userList->setFixedSize(140 + 210 + 2 * userList->frameWidth() + 20, 160);
    // The selection stays visible while another control has the focus.
    QPalette pal = userList->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    userList->setPalette(pal);

    addButton = new QPushButton(QStringLiteral("添加"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    propertiesButton = new QPushButton(QStringLiteral("属性"), this);

    passwordGroup = new QGroupBox(this);
    passwordPicture = new QLabel(passwordGroup);
    passwordPicture->setPixmap(Users::icon(Users::UserIcon::Locked).pixmap(32, 32));
    passwordPicture->setFixedSize(36, 36);
    changePasswordLabel = new QLabel(passwordGroup);
    // One line whatever the name: a long name is elided rather than wrapped, so the
    // window keeps its size and its buttons stay where they are.
    changePasswordLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    clickSetPasswordLabel = new QLabel(QStringLiteral("请单击<设置密码>。"), passwordGroup);
    clickSetPasswordLabel->setTextFormat(Qt::PlainText);
    changePasswordLabel->setTextFormat(Qt::PlainText);
    setPasswordButton = new QPushButton(QStringLiteral("设置密码"), passwordGroup);

    okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    for (QPushButton* b : {okButton, cancelButton, addButton, deleteButton, propertiesButton, setPasswordButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }

    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(addButton);
    listButtons->addWidget(deleteButton);
    listButtons->addWidget(propertiesButton);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(changePasswordLabel);
    texts->addWidget(clickSetPasswordLabel);
    texts->addStretch();
    auto* group = new QHBoxLayout(passwordGroup);
    group->setContentsMargins(10, 10, 10, 10);
    group->addWidget(passwordPicture, 0, Qt::AlignTop);
    group->addLayout(texts, 1);
    group->addWidget(setPasswordButton, 0, Qt::AlignBottom);
    changePasswordLabel->setMinimumWidth(220);

    auto* okCancel = new QHBoxLayout;
    okCancel->addStretch();
    okCancel->addWidget(okButton);
    okCancel->addWidget(cancelButton);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(14, 14, 14, 12);
    top->setSpacing(8);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(introFirstLine);
    heading->addWidget(introSecondLine);
    top->addLayout(heading);
    top->addSpacing(4);
    top->addWidget(requirePasswordCheck);
    top->addWidget(userList);
    top->addLayout(listButtons);
    top->addSpacing(4);
    top->addWidget(passwordGroup);
    top->addSpacing(4);
    top->addLayout(okCancel);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(requirePasswordCheck, userList);
    setTabOrder(userList, addButton);
    setTabOrder(addButton, deleteButton);
    setTabOrder(deleteButton, propertiesButton);
    setTabOrder(propertiesButton, setPasswordButton);
    setTabOrder(setPasswordButton, okButton);
    setTabOrder(okButton, cancelButton);

    connect(userList, &QTreeWidget::itemSelectionChanged, this, &UserAdminDialog::showSelectedUser);
    connect(userList, &QTreeWidget::itemDoubleClicked, this, [this] { editProperties(); });
    connect(okButton, &QPushButton::clicked, this, &UserAdminDialog::applyDefaultUser);
    connect(cancelButton, &QPushButton::clicked, this, &UserAdminDialog::cancel);
    connect(addButton, &QPushButton::clicked, this, &UserAdminDialog::addUser);
    connect(deleteButton, &QPushButton::clicked, this, &UserAdminDialog::deleteUser);
    connect(propertiesButton, &QPushButton::clicked, this, &UserAdminDialog::editProperties);
    connect(setPasswordButton, &QPushButton::clicked, this, &UserAdminDialog::setPassword);
    DialogKeys::install(this, okButton);

    fillList();
    resetSelection();
}

QTreeWidgetItem* UserAdminDialog::selectedEntry() const
{
    const QList<QTreeWidgetItem*> s = userList->selectedItems();
    return s.isEmpty() ? nullptr : s.first();
}

QTreeWidgetItem* UserAdminDialog::entryOf(const QString& name) const
{
    for (int i = 0; i < userList->topLevelItemCount(); ++i)
        if (userList->topLevelItem(i)->text(0) == name)
            return userList->topLevelItem(i);
    return nullptr;
}

void UserAdminDialog::fillList()
{
    const int defaultUser = dm_->settings().defaultUserId();
    for (const UserStore::User& u : UserStore::allUsers(*dm_)) {
        auto* item = new QTreeWidgetItem({u.name, u.description});
        Users::UserIcon kind = Users::UserIcon::Ordinary;
        if (u.id == UserStore::kAdministratorId)
            kind = Users::UserIcon::Administrator;
        else if (u.id == defaultUser)
            kind = Users::UserIcon::DefaultUser;
        else if (u.locked)
            kind = Users::UserIcon::Locked;
        Users::setRowIcon(item, kind);
        userList->addTopLevelItem(item);
    }
}

void UserAdminDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        resetSelection();
}

// On opening, and after each of its windows closes.
void UserAdminDialog::resetSelection()
{
    if (userList->topLevelItemCount() == 0) {
        passwordGroup->setTitle(QString());
        changePasswordLabel->clear();
        setPasswordButton->setEnabled(false);
    } else {
        userList->setCurrentItem(userList->topLevelItem(0));
        userList->topLevelItem(0)->setSelected(true);
        showSelectedUser();
    }
    userList->setFocus();
}

void UserAdminDialog::showSelectedUser()
{
    if (QTreeWidgetItem* item = selectedEntry())
        showPasswordPart(item->text(0));
}

void UserAdminDialog::showPasswordPart(const QString& name)
{
    const QString caption = QStringLiteral("【") + name + QStringLiteral("】的密码");
    // A group box caption reads "&" as a shortcut mark; the user's "爸&妈" keeps it.
    QFont bold = passwordGroup->font();
    bold.setBold(true);
    const int titleRoom = 230; // what the group's caption row shows without clipping
    const QString title = QFontMetrics(bold).elidedText(caption, Qt::ElideMiddle, titleRoom);
    passwordGroup->setTitle(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    const QString line = QStringLiteral("要更改") + caption + QStringLiteral("，");
    const int room = std::max(changePasswordLabel->minimumWidth(), changePasswordLabel->contentsRect().width());
    changePasswordLabel->setText(changePasswordLabel->fontMetrics().elidedText(line, Qt::ElideMiddle, room));
    changePasswordLabel->setToolTip(line);
    setPasswordButton->setEnabled(true);
}

// 确定: stores the choice of default user.
void UserAdminDialog::applyDefaultUser()
{
    dm_->clickSound();
    if (requirePasswordCheck->isChecked()) {
        dm_->settings().setDefaultUserId(0);
        accept();
        return;
    }
    QTreeWidgetItem* item = selectedEntry();
    if (!item) {
        if (dm_->settings().defaultUserId() == 0)
            info(msg_, "请选择默认用户！");
        else
            reject();
        return;
    }
    const auto u = UserStore::findByName(*dm_, item->text(0));
    if (!u) {
        info(msg_, "该用户不存在！");
        return;
    }
    if (u->id == UserStore::kAdministratorId) {
        info(msg_, "管理员不允许作为默认用户！");
        return;
    }
    if (u->locked) {
        info(msg_, "锁定用户不允许作为默认用户！");
        return;
    }
    Registry::setInstallPath(dm_->dataFolder());
    dm_->settings().setDefaultUserId(u->id);
    accept();
}

void UserAdminDialog::cancel()
{
    dm_->clickSound();
    reject();
}

// 添加: the new-user wizard adds its entry to the list itself.
void UserAdminDialog::addUser()
{
    dm_->clickSound();
    {
        NewUserWizard wizard(dm_, msg_, userList, this);
        Users::runModal(wizard);
    }
    resetSelection();
}

void UserAdminDialog::deleteUser()
{
    dm_->clickSound();
    QTreeWidgetItem* item = selectedEntry();
    const auto u = userOf(dm_, msg_, item, "请选择要删除的用户！");
    if (!u)
        return;
    const int defaultUser = dm_->settings().defaultUserId();
    const QString name = item->text(0);
    if (u->id == UserStore::kAdministratorId) {
        info(msg_, "管理员不允许被删除！");
        return;
    }
    if (u->id == defaultUser) {
        info(msg_, "默认用户不允许被删除！");
        return;
    }
    if (!msg_->confirm(QStringLiteral("重要提示"), QStringLiteral("确实要删除【") + name + QStringLiteral("】吗？"),
                       MsgIcon::Question))
        return;
    if (!msg_->confirm(QStringLiteral("警告"), QStringLiteral("该用户所有记录将被全部删除，是否继续？"),
                       MsgIcon::Warning))
        return;
    if (!UserStore::deleteUser(*dm_, u->id))
        return; // reported and undone: the user and the list stay as they were
    delete item;
    resetSelection();
}

// Also a double-click on a row.
void UserAdminDialog::editProperties()
{
    dm_->clickSound();
    QTreeWidgetItem* item = selectedEntry();
    const auto u = userOf(dm_, msg_, item, "请选择要修改的用户！");
    if (!u)
        return;
    if (u->id == UserStore::kAdministratorId) {
        info(msg_, "管理员不允许修改属性！");
        return;
    }
    {
        UserPropertiesDialog dlg(dm_, msg_, item, this);
        Users::runModal(dlg);
    }
    if (QTreeWidgetItem* now = selectedEntry())
        showPasswordPart(now->text(0));
    resetSelection();
}

void UserAdminDialog::setPassword()
{
    dm_->clickSound();
    QTreeWidgetItem* item = selectedEntry();
    if (!userOf(dm_, msg_, item, "请选择要设置密码的用户！"))
        return;
    {
        ChangePasswordDialog dlg(dm_, msg_, item->text(0), this);
        Users::runModal(dlg);
    }
    resetSelection();
}
