#pragma once
// The window skins, as the data layer switches them.

#include <QString>

class ISkinEngine {
public:
    virtual ~ISkinEngine() = default;
    virtual void load(const QString& absolutePath) = 0; // and switch skinning on
    virtual void off() = 0;
};
