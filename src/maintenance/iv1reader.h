#pragma once
// Reads a version-1.0 file. False with *error when the file cannot be read
// or does not hold the tables and columns of version 1.0.

#include "database.h"
#include "v1data.h"

#include <QString>

class IV1Reader {
public:
    virtual ~IV1Reader() = default;
    virtual bool load(const QString& path, V1Data* out, SqlError* error) = 0;
};
