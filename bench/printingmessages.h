#pragma once
// Message boxes go to stderr and are counted (a run that shows one is suspect).

#include "imessagebox.h"

#include <cstdio>

class PrintingMessages : public IMessageBox {
public:
    MsgAnswer show(const QString& title, const QString& text, MsgIcon, MsgButtons) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
        ++count;
        return MsgAnswer::Ok;
    }
    int count = 0;
};
