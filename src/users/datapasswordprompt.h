#pragma once
// "请输入数据文件密码": asked once at start, before the sign-in window, when the
// family's data file does not open with the program's own key. A wrong
// password says so and asks again; after five wrong tries in a row the
// window waits before it takes another.

#include <QDialog>
#include <functional>

class IMessageBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class DataPasswordPrompt : public QDialog {
    Q_OBJECT
public:
    // tryPassword: the file's key when the password opens it, else empty.
    using TryPassword = std::function<QString(const QString& password)>;

    DataPasswordPrompt(IMessageBox* messages, TryPassword tryPassword, QWidget* parent = nullptr);

    // The key that opened the file, after the window closed with OK.
    QString key() const { return key_; }
    // True when "在这台电脑上记住密码" was ticked.
    bool remember() const;

    static constexpr int kTriesBeforeWaiting = 5;
    // Seconds of the wait (tests shorten it).
    int waitSeconds = 30;

    QLabel* promptLabel;
    QLineEdit* passwordEdit;
    QCheckBox* rememberBox;
    QLabel* waitLabel;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void confirm();
    void startWaiting();
    void tick();

    IMessageBox* messages_;
    TryPassword tryPassword_;
    QString key_;
    int wrongInARow_ = 0;
    int secondsLeft_ = 0;
    QTimer* waitTimer_;
};
