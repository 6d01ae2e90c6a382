#pragma once

#include "gridcolumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QVector>
#include <functional>

class IMessageBox;

// Rows of a record set shown through the grid's columns.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(RecordSet* rs, QObject* parent = nullptr);
    RecordSet* recordSet() const { return rs_; }
    void setColumns(const QVector<GridColumn>& c);
    const QVector<GridColumn>& columns() const { return cols_; }
    GridColumn& column(int c) { return cols_[c]; }
    int columnOf(const QString& name) const;
    IMessageBox* messages = nullptr; // for refused entries
    // While the record set adds or drops a row the view's cursor follows it;
    // that is no move of the user's.
    int rowsChanging = 0;

    // Extra roles (background, foreground, font) by row and column.
    std::function<QVariant(int row, int column, int role)> roleProvider;
    // Typed text of a column before it is stored; false cancels the update.
    std::function<bool(int column, QString* text)> beforeSetText;
    // Alternate row colours (odd, even record number); invalid: none.
    QColor oddColor, evenColor;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QVariant value(int row, const QString& field) const; // edit buffer on the current row while editing
    QString displayText(int row, int column) const;
    QString lookupName(const GridColumn& c, const QString& key) const;
    bool isColumnReadOnly(int c) const;

private:
    void reloadLookups();
    RecordSet* rs_;
    QVector<GridColumn> cols_;
    mutable QHash<const RecordSet*, QHash<QString, QString>> lookupCache_;
    QSet<const RecordSet*> watched_;
};
