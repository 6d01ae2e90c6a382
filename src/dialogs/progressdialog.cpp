#include "progressdialog.h"

#include "datamodule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// How long the work may keep the event loop waiting.
const int kEventsEveryMs = 40;

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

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
    progressBar->setTextVisible(true);
    progressBar->setFormat(QStringLiteral("%v / %m"));
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setEnabled(false); // drawn greyed
    progressBar->setRange(0, 100);
    progressBar->setValue(0);

    closeButton = new QPushButton(QStringLiteral("确定"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setMinimumWidth(80);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &ProgressDialog::dismiss);

    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setMinimumWidth(80);
    cancelButton->setAutoDefault(false);
    cancelButton->hide();
    connect(cancelButton, &QPushButton::clicked, this, &ProgressDialog::cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 10);
    main->setSpacing(8);
    main->addWidget(progressBar, 0, Qt::AlignHCenter);
    main->addLayout(buttons);
}

ProgressDialog::~ProgressDialog() { holdOtherInput(false); }

void ProgressDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    progressBar->setMinimum(0);
    position_ = 0;
    showPosition();
    sinceEvents_.invalidate();
    holdOtherInput(true);
}

void ProgressDialog::hideEvent(QHideEvent* e)
{
    holdOtherInput(false);
    QDialog::hideEvent(e);
}

void ProgressDialog::holdOtherInput(bool hold)
{
    if (hold == holding_ || !qApp)
        return;
    holding_ = hold;
    if (hold)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ProgressDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (!isUserInput(e->type()))
        return false;
    // A box the work shows (an error, a question) must be answerable and
    // closable; a window this dialog belongs to stays held.
    QWidget* box = QApplication::activeModalWidget();
    if (box == this || (box && box->isAncestorOf(this)))
        box = nullptr;
    if (auto* w = qobject_cast<QWidget*>(watched))
        return w->window() != this && w->window() != box;
    if (auto* win = qobject_cast<QWindow*>(watched))
        return win != windowHandle() && (!box || win != box->windowHandle());
    return false;
}

void ProgressDialog::setMaximum(int maximum)
{
    // Another stage of the work: the next step shows it at once.
    if (qMax(maximum, 0) != progressBar->maximum())
        sinceEvents_.invalidate();
    progressBar->setMaximum(qMax(maximum, 0));
    position_ = qMin(position_, progressBar->maximum());
    showPosition();
}

void ProgressDialog::setCancellable(bool cancellable)
{
    cancellable_ = cancellable;
    closeButton->setVisible(!cancellable);
    cancelButton->setVisible(cancellable);
}

void ProgressDialog::step()
{
    if (position_ < progressBar->maximum())
        ++position_;
    const bool due = !sinceEvents_.isValid() || sinceEvents_.elapsed() >= kEventsEveryMs;
    // A bar showing "%v / %m" paints itself at once on every new value, which
    // costs far more than a step of most work: it follows the count only when
    // the events run, and when the work is done.
    if (due || position_ == progressBar->maximum() || !isVisible())
        showPosition();
    if (!isVisible() || !due)
        return;
    sinceEvents_.start();
    QCoreApplication::processEvents();
}

void ProgressDialog::showPosition()
{
    if (progressBar->maximum() > 0)
        progressBar->setValue(position_);
}

int ProgressDialog::position() const { return position_; }

void ProgressDialog::dismiss()
{
    dm_->clickSound();
    close();
}

void ProgressDialog::cancel()
{
    if (!cancellable_)
        return;
    cancelled_ = true;
    cancelButton->setEnabled(false);
}

void ProgressDialog::reject()
{
    if (cancellable_)
        cancel(); // Esc stops the work; the caller closes the dialog
    else
        QDialog::reject();
}

void ProgressDialog::closeEvent(QCloseEvent* e)
{
    if (cancellable_) {
        cancel();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
