#include "progressdialog.h"

#include "datamodule.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressDialog::ProgressDialog(DataModule* dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("正在导入数据 ..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    setFixedSize(265, 83);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setFixedWidth(237);
    progressBar->setTextVisible(false);
    progressBar->setEnabled(false); // drawn greyed
    progressBar->setRange(0, 100);
    progressBar->setValue(0);

    closeButton = new QPushButton(QStringLiteral("确定"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setMinimumWidth(80);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &ProgressDialog::dismiss);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    buttons->addStretch();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 10);
    main->setSpacing(8);
    main->addWidget(progressBar, 0, Qt::AlignHCenter);
    main->addLayout(buttons);
}

void ProgressDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    progressBar->setMinimum(0);
    progressBar->setValue(0);
}

void ProgressDialog::setMaximum(int maximum) { progressBar->setMaximum(qMax(maximum, 0)); }

void ProgressDialog::step()
{
    if (progressBar->value() < progressBar->maximum())
        progressBar->setValue(progressBar->value() + 1);
    if (isVisible())
        progressBar->repaint();
}

int ProgressDialog::position() const { return progressBar->value(); }

void ProgressDialog::dismiss()
{
    dm_->clickSound();
    close();
}
