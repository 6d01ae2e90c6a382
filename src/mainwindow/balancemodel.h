#pragma once
// The current user's accounts with their balances, as the balance grid shows
// them, and the sums of the available and the off-book funds.

#include "money.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPointer>

class RecordSet;

class BalanceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BalanceModel(RecordSet* accounts, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void setBaseFont(const QFont& f);
    QString typeId(int row) const;
    int rowOf(const QString& typeId) const;
    Money balance(int row) const;
    bool offBook(int row) const;
    Money availableSum() const;
    Money offBookSum() const;

    // A balance reads like the ledger's: green when it holds, red when it is negative.
    static QColor balanceColour(Money m);
    // An account's name: navy, fuchsia for an off-book account.
    static QColor nameColour(bool offBook);

signals:
    void sumsChanged();

private:
    QPointer<RecordSet> rs_;
    QFont font_;
};
