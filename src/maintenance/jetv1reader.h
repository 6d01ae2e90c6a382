#pragma once
// The reader for real files (Jet databases, read with mdbtools).

#include "iv1reader.h"

#include <QVariant>

class JetV1Reader : public IV1Reader {
public:
    bool load(const QString& path, V1Data* out, SqlError* error) override;
    // "12.5000", "-3", "1e-05" -> Money; false for anything else.
    static bool moneyOf(const QVariant& v, Money* out);
};
