#pragma once
// What an import did, as the window tells it: how many rows were booked, how
// many were skipped on purpose (duplicates, refunds, closed trades) and how
// many could not be imported, each with why.

#include <QList>
#include <QPair>
#include <QString>

class IDesktop;
class IMessageBox;

class ImportSummary {
public:
    // Reasons with their row counts, in the order first met.
    using Reasons = QList<QPair<QString, int>>;

    int booked = 0;
    Reasons skipped;
    Reasons refused;

    void skip(const QString& reason, int rows = 1) { add(&skipped, reason, rows); }
    void refuse(const QString& reason, int rows = 1) { add(&refused, reason, rows); }
    static int total(const Reasons& reasons);

    // "导入完成：记帐 5 行；跳过 2 行（重复记录 2 行）；未能导入 1 行（日期格式错误 1 行）。"
    QString text() const;

    // Shows the text in a box; when the log was written, 查看日志 opens it.
    void show(IMessageBox& messages, IDesktop& desktop, const QString& logPath, bool logWritten) const;

private:
    static void add(Reasons* list, const QString& reason, int rows);
};
