#include "keyedrow.h"

#include "datamodule.h"
#include "ledger.h"

qint64 KeyedRow::nextId(DataModule& dm, const QString& table, int user)
{
    if (dm.query(QStringLiteral("SELECT max(ID) AS ID FROM %1 WHERE UserID = ?").arg(table), {user})
        && !dm.lastResult().isEmpty() && !dm.lastResult().value(0, 0).isNull())
        return dm.lastResult().integer(0, QStringLiteral("ID")) + 1;
    return 1;
}

KeyedRow& KeyedRow::set(const QString& column, const QVariant& value)
{
    QVariant v = value;
    // A QVariant holding a null text or an invalid date is not null itself.
    if ((v.typeId() == QMetaType::QString && v.toString().isNull())
        || (v.typeId() == QMetaType::QDate && !v.toDate().isValid()))
        v = QVariant();
    v = Database::toStorage(v);
    // One form per kind, so that the row as read compares equal to an unchanged one.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt)
        v = QVariant(v.toLongLong());
    columns_ << column;
    values_ << v;
    return *this;
}

bool KeyedRow::insert(DataModule& dm) const
{
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    for (int i = 0; i < columns_.size(); ++i)
        marks << QStringLiteral("?");
    return dm.exec(QStringLiteral("INSERT INTO %1 (ID, UserID, %2) VALUES (%3)")
                       .arg(table_, columns_.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   QVariantList{id_, user_} + values_);
}

WriteResult KeyedRow::update(DataModule& dm, const KeyedRow& asRead) const
{
    QStringList changed;
    QVariantList params;
    for (int i = 0; i < columns_.size(); ++i) {
        const int j = asRead.columns_.indexOf(columns_[i]);
        if (j >= 0 && asRead.values_[j] == values_[i])
            continue;
        changed << columns_[i] + QStringLiteral(" = ?");
        params << values_[i];
    }
    if (changed.isEmpty())
        return WriteResult::done();
    params << user_ << asRead.id_;
    int rows = 0;
    if (!dm.exec(QStringLiteral("UPDATE %1 SET %2 WHERE UserID = ? AND ID = ?").arg(table_, changed.join(QStringLiteral(", "))),
                 params, &rows))
        return WriteResult::failed();
    return rows == 0 ? WriteResult::stale(Ledger::staleMessage()) : WriteResult::done();
}

WriteResult KeyedRow::remove(DataModule& dm) const
{
    int rows = 0;
    if (!dm.exec(QStringLiteral("DELETE FROM %1 WHERE UserID = ? AND ID = ?").arg(table_), {user_, id_}, &rows))
        return WriteResult::failed();
    return rows == 0 ? WriteResult::stale(Ledger::staleMessage()) : WriteResult::done();
}

WriteResult KeyedRow::save(DataModule& dm, DataModule::Work& work, const KeyedRow* asRead) const
{
    const WriteResult written = asRead ? update(dm, *asRead) : (insert(dm) ? WriteResult::done() : WriteResult::failed());
    if (written && !work.commit())
        return WriteResult::failed();
    return written;
}
