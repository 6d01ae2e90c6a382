#pragma once
// The progress dialog of long operations (import, export, upgrade, compact
// and repair). The caller shows it without a modal loop, sets the maximum,
// steps it after each item and destroys it when done:
//
//     ProgressDialog dlg(dm, mainWindow);
//     dlg.setWindowTitle("正在导入数据...");
//     dlg.show();
//     dlg.setMaximum(items.size());
//     for (...) { ...; dlg.step(); if (dlg.wasCancelled()) break; }
//
// The work keeps the thread busy, so step() lets the event loop run now and
// then: the dialog paints, timers fire and its 取消 button can be pressed.
// While it is shown, input to every other window is held back, so that no
// command can start in the middle of the work; a message box the work shows
// meanwhile takes input as usual.

#include <QDialog>
#include <QElapsedTimer>

class QProgressBar;
class QPushButton;
class DataModule;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(DataModule* dm, QWidget* parent = nullptr);
    ~ProgressDialog() override;

    // 0: the length of the work is not known; the bar only shows it goes on.
    // A new maximum (another stage of the work) is shown at the next step.
    void setMaximum(int maximum);
    // Raises the position by one; at most every few hundredths of a second
    // (and on the first step) it brings the bar up to date and lets pending
    // events run.
    void step();
    int position() const;

    // Offers 取消 instead of 确定 (for work that can be undone whole).
    void setCancellable(bool cancellable);
    bool wasCancelled() const { return cancelled_; }

    QProgressBar* progressBar;
    QPushButton* closeButton;
    QPushButton* cancelButton;

public slots:
    void dismiss();
    void cancel();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void holdOtherInput(bool hold);
    void showPosition();

    DataModule* dm_;
    QElapsedTimer sinceEvents_;
    int position_ = 0;
    bool cancellable_ = false;
    bool cancelled_ = false;
    bool holding_ = false;
};
