#pragma once
// Opens files, web and mail addresses with their default program.

#include <QString>

class IDesktop {
public:
    virtual ~IDesktop() = default;
    virtual bool openUrl(const QString& url) = 0;
};
