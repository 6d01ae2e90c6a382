#pragma once
// The desktop's keyring through QtKeychain (the Secret Service on Linux).
// Each call waits for the keyring's answer; an absent or locked keyring, or
// one the user declines to unlock, answers false.

#include "ikeyring.h"

class QtKeyring : public IKeyring {
public:
    bool read(const QString& name, QString* secret) override;
    bool write(const QString& name, const QString& secret) override;
    bool remove(const QString& name) override;
};
