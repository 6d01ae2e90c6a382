#pragma once
// A row of the calendar's festival lists: a four-digit code, a name and a
// text colour (0xRRGGBB).

#include <QString>

struct Festival {
    QString code;
    QString name;
    quint32 color = 0;
};
