#pragma once
// The balance grid of the left panel: the current user's accounts with their
// balances, and two footer rows (available funds, off-book funds) kept
// aligned with the grid's columns.

#include "balancemodel.h"

#include <QFont>
#include <QTableView>

class QLabel;
class RecordSet;

class BalanceGrid : public QWidget {
    Q_OBJECT
public:
    explicit BalanceGrid(RecordSet* accounts, QWidget* parent = nullptr);
    QTableView* view() const { return view_; }
    BalanceModel* model() const { return model_; }
    void applyFont(const QFont& f);
    // Widens the columns to the names, balances, titles and footers, and the grid with them.
    void fitColumns();
    // Recalculates the footer sums.
    void updateFooters();
    QLabel* footerLabel(int row, int column) const { return footer_[row][column]; }

private:
    void alignFooters();
    QTableView* view_;
    BalanceModel* model_;
    QWidget* footerBox_;
    QLabel* footer_[2][2];
};
