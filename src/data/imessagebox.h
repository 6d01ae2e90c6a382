#pragma once
// The message boxes, as the data layer asks them: the widget layer shows
// real ones, tests answer and record every question.

#include <QString>

enum class MsgIcon { NoIcon, Information, Warning, Critical, Question };
// OkOpenLog: 确定 and 查看日志, which answers OpenLog.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, OkOpenLog };
enum class MsgAnswer { Ok, Cancel, Yes, No, OpenLog };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual MsgAnswer show(const QString& title, const QString& text, MsgIcon icon,
                           MsgButtons buttons = MsgButtons::Ok) = 0;

    void info(const QString& text, const QString& title = QStringLiteral("提示"))
    {
        show(title, text, MsgIcon::Information);
    }
    void error(const QString& text, const QString& title = QStringLiteral("错误"))
    {
        show(title, text, MsgIcon::Critical);
    }
    bool confirm(const QString& title, const QString& text, MsgIcon icon)
    {
        return show(title, text, icon, MsgButtons::OkCancel) == MsgAnswer::Ok;
    }
};
