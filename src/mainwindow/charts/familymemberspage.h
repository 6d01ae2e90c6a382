#pragma once
// The page of the tree's 家庭成员 node: each family member with their income,
// expense and balance of a chosen period, and the family's total, as far as
// the signed-in member may see them (the administrator the whole family, a
// member themself).

#include "statistics.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;

class FamilyMembersPage : public QWidget {
    Q_OBJECT
public:
    explicit FamilyMembersPage(DataModule* dm, QWidget* parent = nullptr);

    enum Period { ThisMonth = 0, LastMonth = 1, ThisYear = 2, Everything = 3 };
    // The first and last day of a period around today (invalid: open).
    static void bounds(int period, const QDate& today, QDate* start, QDate* end);

    Stats::Statistics stats;
    QComboBox* periodBox;
    QLabel* scopeLabel;
    QTableWidget* table; // 成员, 收入, 支出, 结余, then 合计

    void refresh();

private:
    DataModule* dm_;
};
