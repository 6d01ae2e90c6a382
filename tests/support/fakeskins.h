#pragma once
// Records the skins loaded and switched off.

#include "iskinengine.h"

#include <QStringList>

class FakeSkins : public ISkinEngine {
public:
    void load(const QString& path) override { loaded << path; on = true; }
    void off() override { on = false; ++offCount; }
    QStringList loaded;
    bool on = false;
    int offCount = 0;
};
