#pragma once
// Records the addresses opened.

#include "idesktop.h"

#include <QStringList>

class FakeDesktop : public IDesktop {
public:
    bool openUrl(const QString& url) override
    {
        opened << url;
        return succeeds;
    }
    QStringList opened;
    bool succeeds = true; // false: no program is registered for anything
};
