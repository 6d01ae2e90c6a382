#pragma once
// Records the addresses opened.

#include "idesktop.h"

#include <QStringList>

class FakeDesktop : public IDesktop {
public:
    bool openUrl(const QString& url) override { opened << url; return true; }
    QStringList opened;
};
