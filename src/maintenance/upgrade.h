#pragma once
// The import of a version-1.0 data file into the current user's catalogue
// and ledger, replacing what the user had. The old file is read whole and
// checked before anything is deleted, so a wrong file leaves the data in
// place; the deletions and the import are one unit of work.

#include "iv1reader.h"
#include "money.h"
#include "verify.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DataModule;
class EntryBatch;
class RecordSet;

class V1Import {
public:
    V1Import(DataModule* dm, IV1Reader* reader);

    // The import routine; true when it ran to its end. A failure shows the
    // "导入数据失败" box and leaves the user's data as it was.
    bool run(const QString& path);

    QString logPath() const;
    const QStringList& lines() const { return lines_; }

    ProgressHooks progress;
    // Before the datasets are closed (suspend the grids) and after they are
    // opened again (resume them).
    std::function<void()> beforeClose;
    std::function<void()> afterReopen;
    // The last line of the log: where the data before the import was kept.
    QString safetyCopyNote;

private:
    bool importAll(const V1Data& data);
    bool insertEntry(EntryBatch& batch, qint64 id, const QDate& d, Money in, Money out, const QString& account, const QString& category,
                     const QString& mark, const QString& relate);
    void logRejected(const V1Record& r, Money amount);
    QString ownName(const QString& code);
    QString adjustmentCategory(const QString& flag, const QString& name, const QString& other);
    void failed(const SqlError& e);

    DataModule* dm_;
    IV1Reader* reader_;
    QVariant user_;
    QStringList lines_;
};
