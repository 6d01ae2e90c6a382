#pragma once
// A message box that records every box (title, icon, text) and answers from
// a queue (OK, or Yes for a yes/no question, when the queue is empty).

#include "imessagebox.h"

#include <QList>
#include <functional>

struct ShownMessage {
    QString title;
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
};

class FakeMessageBox : public IMessageBox {
public:
    MsgAnswer show(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override;

    QList<ShownMessage> shown;
    QList<MsgAnswer> answers;                 // consumed in order
    std::function<void(const ShownMessage&)> onShow; // e.g. to look at the window state
    void answerNext(MsgAnswer a) { answers << a; }
    void clear() { shown.clear(); answers.clear(); }
    const ShownMessage& last() const { return shown.last(); }
    int count() const { return shown.size(); }
};
