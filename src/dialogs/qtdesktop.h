#pragma once
// The desktop's default programs behind the program's interface.

#include "idesktop.h"

class QtDesktop : public IDesktop {
public:
    bool openUrl(const QString& url) override;
};
