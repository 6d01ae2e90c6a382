#pragma once
// The database the benchmark programs measure on.

#include "datamodule.h"
#include "printingmessages.h"
#include "schema.h"

#include <QTemporaryDir>
#include <memory>

#include <cstdio>

// A delivered database in a temporary folder and a data module connected to
// it; null (after a line on stderr) when either fails.
struct BenchDatabase {
    QTemporaryDir dir;
    PrintingMessages messages;
    std::unique_ptr<DataModule> dm;

    bool open()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        QString error;
        if (!Schema::createDeliveredFile(folder + QStringLiteral("Data/Account.mdb"), &error)) {
            std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
            return false;
        }
        DataModule::Services services;
        services.messages = &messages;
        dm = std::make_unique<DataModule>(folder, services);
        return dm->isConnected();
    }
};
