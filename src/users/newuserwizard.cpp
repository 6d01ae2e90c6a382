#include "newuserwizard.h"
#include "clock.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "userstore.h"
#include "userwidgets.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

NewUserWizard::NewUserWizard(DataModule* dm, IMessageBox* msg, QTreeWidget* list, QWidget* parent)
    : QDialog(parent), dm_(dm), msg_(msg), list_(list)
{
    setWindowTitle(QStringLiteral("添加新用户"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(437, 271);

    pictureLabel = new QLabel(this);
    pictureLabel->setGeometry(0, 0, 131, 228);
    pictureLabel->setPixmap(Users::sidePicture());
    separatorLine = new QFrame(this);
    separatorLine->setFrameShape(QFrame::HLine);
    separatorLine->setFrameShadow(QFrame::Sunken);
    separatorLine->setGeometry(0, 228, 437, 4);

    // The page's texts and fields, in "宋体" (the CJK font where it is missing).
    QFont songti(QStringLiteral("宋体"));
    songti.setPointSize(9);
    const int lineHeight = QFontMetrics(songti).height();
    auto label = [&](int x, int y, int w) {
        auto* l = new QLabel(this);
        l->setFont(songti);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(x, y, w, lineHeight);
        return l;
    };
    titleLabel = label(150, 15, 150);
    firstLabel = label(150, 45, 50);
    secondLabel = label(150, 75, 100);
    hintLabel = label(150, 130, 200);
    hintLabel->setText(QStringLiteral("输入用户名后单击<下一步>继续。"));
    firstEdit = new QLineEdit(this);
    secondEdit = new QLineEdit(this);
    firstEdit->setFont(songti);
    secondEdit->setFont(songti);

    backButton = new QPushButton(QStringLiteral("< 上一步"), this);
    nextButton = new QPushButton(QStringLiteral("下一步 >"), this);
    cancelButton = new QPushButton(QStringLiteral("取  消"), this);
    // The buttons keep their places while their captions fit; at larger
    // fonts they grow to the left and the window grows downwards.
    const QFontMetrics fm = cancelButton->fontMetrics();
    const int height = std::max(25, fm.height() + 8);
    int right = 427;
    for (QPushButton* b : {cancelButton, nextButton, backButton}) {
        const int w = std::max(75, fm.horizontalAdvance(b->text()) + 2 * fm.horizontalAdvance(QChar(0x6C49)));
        b->setGeometry(right - w, 240, w, height);
        right -= w + (b == cancelButton ? 12 : 0);
    }
    setFixedSize(437, 246 + height);
    for (QPushButton* b : {backButton, nextButton, cancelButton})
        b->setAutoDefault(false);

    setTabOrder(firstEdit, secondEdit);
    setTabOrder(secondEdit, backButton);
    setTabOrder(backButton, nextButton);
    setTabOrder(nextButton, cancelButton);

    connect(backButton, &QPushButton::clicked, this, &NewUserWizard::back);
    connect(nextButton, &QPushButton::clicked, this, &NewUserWizard::next);
    connect(cancelButton, &QPushButton::clicked, this, &NewUserWizard::cancel);
    DialogKeys::install(this, nextButton);

    showPage(1);
    Users::centreOnScreen(this);
}

// Copies the shown page's fields into the kept values.
void NewUserWizard::keepPage()
{
    if (page_ == 1) {
        name_ = firstEdit->text().trimmed();
        description_ = secondEdit->text();
    } else if (page_ == 2) {
        password_ = firstEdit->text();
        confirmation_ = secondEdit->text();
    }
}

void NewUserWizard::showPage(int page)
{
    page_ = page;
    if (page == 1) {
        titleLabel->setText(QStringLiteral("请输入新用户的基本信息。"));
        firstLabel->setText(QStringLiteral("用户名:"));
        secondLabel->setText(QStringLiteral("说明:"));
        hintLabel->setVisible(!hintShown_);
        hintShown_ = true;
        for (QLineEdit* e : {firstEdit, secondEdit}) {
            e->setEchoMode(QLineEdit::Normal);
            e->setStyleSheet(QString());
        }
        firstEdit->setGeometry(200, 38, 210, 22);
        secondEdit->setGeometry(200, 70, 210, 22);
        firstEdit->setMaxLength(20);
        secondEdit->setMaxLength(250);
        firstEdit->setText(name_);
        secondEdit->setText(description_);
        backButton->setEnabled(false);
        nextButton->setText(QStringLiteral("下一步 >"));
    } else {
        titleLabel->setText(QStringLiteral("键入并确认该用户的密码。"));
        firstLabel->setText(QStringLiteral("密码:"));
        secondLabel->setText(QStringLiteral("确认密码:"));
        hintLabel->setVisible(false);
        for (QLineEdit* e : {firstEdit, secondEdit})
            Users::makePasswordField(e);
        firstEdit->setGeometry(210, 38, 200, 22);
        secondEdit->setGeometry(210, 70, 200, 22);
        firstEdit->setText(password_);
        secondEdit->setText(confirmation_);
        backButton->setEnabled(true);
        nextButton->setText(QStringLiteral("完   成"));
    }
    firstEdit->setFocus();
}

void NewUserWizard::back()
{
    dm_->clickSound();
    if (page_ != 2)
        return;
    keepPage();
    showPage(1);
}

void NewUserWizard::next()
{
    dm_->clickSound();
    if (page_ == 2) {
        finish();
        return;
    }
    // Names are kept trimmed: " 张三" and "张三" would look the same in every list.
    const QString name = firstEdit->text().trimmed();
    if (name.isEmpty()) {
        msg_->show(QStringLiteral("提示"), QStringLiteral("用户名不能为空！"), MsgIcon::Information);
        firstEdit->setFocus();
        return;
    }
    bool lookedUp = false;
    const bool taken = UserStore::nameInUse(*dm_, name, -1, &lookedUp);
    if (!lookedUp) { // reported; stay rather than risk a second user of that name
        firstEdit->setFocus();
        return;
    }
    if (taken) {
        msg_->show(QStringLiteral("提示"), QStringLiteral("用户已经存在！"), MsgIcon::Information);
        firstEdit->setFocus();
        return;
    }
    const WriteResult bounded = UserStore::checkProperties(name, secondEdit->text());
    if (!bounded) {
        msg_->show(QStringLiteral("提示"), bounded.message, MsgIcon::Information);
        (bounded.field == QStringLiteral("UserName") ? firstEdit : secondEdit)->setFocus();
        return;
    }
    keepPage();
    showPage(2);
}

void NewUserWizard::finish()
{
    if (firstEdit->text() != secondEdit->text()) {
        msg_->show(QStringLiteral("提示"), QStringLiteral("密码不匹配！请在两个输入框内键入相同密码。"),
                   MsgIcon::Information);
        // Both are typed again: the first replaces its selected text, the
        // confirmation starts empty instead of growing after the wrong one.
        secondEdit->clear();
        firstEdit->setFocus();
        firstEdit->selectAll();
        return;
    }
    keepPage();
    int id = -1;
    if (!UserStore::createUser(*dm_, name_, password_, description_, Clock::today(), &id)) {
        firstEdit->setFocus(); // reported and undone: nothing was written, the wizard stays open
        return;
    }
    createdId_ = id;
    if (list_) {
        auto* item = new QTreeWidgetItem({name_, description_});
        Users::setRowIcon(item, Users::UserIcon::Ordinary);
        list_->addTopLevelItem(item);
        list_->clearSelection();
        list_->setCurrentItem(item);
        item->setSelected(true);
        list_->setFocus();
    }
    accept();
}

void NewUserWizard::cancel()
{
    dm_->clickSound();
    reject();
}
