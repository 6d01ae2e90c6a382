#pragma once
// The desktop's message boxes behind the program's interface.

#include "imessagebox.h"

class QtMessageBox : public IMessageBox {
public:
    MsgAnswer show(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override;
};
