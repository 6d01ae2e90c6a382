#pragma once
// The preview of a payment bill before anything is written: every proposed
// entry with its date, amount, account, category and note, editable in
// place; the skipped rows with their reasons; the account of each payment
// method. "导入" posts the ticked rows in one unit of work; "取消" writes nothing.

#include "billimport.h"

#include <QDialog>
#include <functional>

class DataModule;
class IMessageBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

class BillPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Columns of the entries table.
    enum Column { TickColumn, LineColumn, DateColumn, KindColumn, AmountColumn, AccountColumn, CategoryColumn,
                  NoteColumn, FindingColumn, ColumnCount };

    BillPreviewDialog(DataModule& dm, IMessageBox& messages, const BillPlan& plan, const BillMemory& memory,
                      const QString& logPath, QWidget* parent = nullptr);

    QTableWidget* entriesTable;
    QTableWidget* skippedTable;
    QTableWidget* methodsTable;
    QPushButton* importButton;
    QPushButton* cancelButton;
    QPushButton* rulesButton;
    QLabel* summaryLabel;
    QLabel* methodsLabel;

    // What "导入" writes (default: the bill's commit); another import that
    // shows its rows here posts them its own way.
    std::function<BillImport::Result(const BillPlan&, const QHash<QString, QString>&)> commitPlan;
    // The message of a row that cannot be posted: %1 the row's line, %2 why.
    QString rowProblem = QStringLiteral("帐单第%1行：%2。");

    const BillPlan& plan() const { return plan_; }
    BillImport::Result importResult() const { return result_; }

    // The entries as the table shows them (the user's edits applied).
    void readBack();
    // What the summary names the rows' source (default: the bill's service).
    void setSourceName(const QString& name);

private slots:
    void importTicked();
    void methodAccountChanged();
    void editRules();

private:
    void fillEntries();
    void fillMethods();
    void fillSkipped();
    void updateSummary();

    DataModule& dm_;
    IMessageBox& messages_;
    BillPlan plan_;
    QHash<QString, QString> accounts_;
    QList<QPair<QString, QString>> accountChoices_, expenseChoices_, incomeChoices_;
    QString logPath_;
    BillImport::Result result_;
    bool filling_ = false;
    QString sourceName_;
};
