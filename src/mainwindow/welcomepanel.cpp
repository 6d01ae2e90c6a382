#include "welcomepanel.h"

#include "datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WelcomePanel::WelcomePanel(DataModule* dm, QWidget* parent) : QFrame(parent), dm_(dm)
{
    setObjectName(QStringLiteral("welcomePanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
    setPalette(p);
    auto* l = new QVBoxLayout(this);
    textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("welcomeText"));
    textLabel->setWordWrap(true);
    textLabel->setText(QStringLiteral("<b>欢迎使用Zelko家庭理财！</b>帐本还是空的，三步就能开始记帐：先添加家里的帐户"
                                      "（现金、银行卡、支付宝……）；再在下面的表格里记第一笔帐（选中一个帐户，按Ins键新增一行）；"
                                      "也可以直接导入支付宝或微信的帐单。"));
    l->addWidget(textLabel);
    auto* row = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        row->addWidget(b);
        return b;
    };
    addAccountButton = button(QStringLiteral("welcomeAddAccount"), QStringLiteral("① 添加帐户..."));
    firstEntryButton = button(QStringLiteral("welcomeFirstEntry"), QStringLiteral("② 记第一笔帐"));
    importBillButton = button(QStringLiteral("welcomeImportBill"), QStringLiteral("③ 导入支付宝/微信帐单..."));
    row->addStretch(1);
    l->addLayout(row);
    connect(addAccountButton, &QPushButton::clicked, this, &WelcomePanel::addAccount);
    connect(firstEntryButton, &QPushButton::clicked, this, &WelcomePanel::firstEntry);
    connect(importBillButton, &QPushButton::clicked, this, &WelcomePanel::importBill);
    hide();
}

bool WelcomePanel::hasEntries() const
{
    return dm_->query(QStringLiteral("SELECT 1 FROM AC_List WHERE UserID = ? LIMIT 1"), {dm_->currentUserId()})
           && !dm_->lastResult().isEmpty();
}

void WelcomePanel::update(bool ledgerShown)
{
    setVisible(ledgerShown && !hasEntries());
}
