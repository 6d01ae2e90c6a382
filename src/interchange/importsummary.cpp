#include "importsummary.h"

#include "idesktop.h"
#include "imessagebox.h"

#include <QDir>
#include <QUrl>

void ImportSummary::add(Reasons* list, const QString& reason, int rows)
{
    if (rows <= 0)
        return;
    for (auto& r : *list) {
        if (r.first == reason) {
            r.second += rows;
            return;
        }
    }
    list->append({reason, rows});
}

int ImportSummary::total(const Reasons& reasons)
{
    int n = 0;
    for (const auto& r : reasons)
        n += r.second;
    return n;
}

QString ImportSummary::text() const
{
    auto why = [](const Reasons& reasons) {
        QStringList parts;
        for (const auto& r : reasons)
            parts << QStringLiteral("%1 %2 行").arg(r.first).arg(r.second);
        return QStringLiteral("（") + parts.join(QStringLiteral("，")) + QStringLiteral("）");
    };
    QString t = QStringLiteral("导入完成：记帐 %1 行").arg(booked);
    if (!skipped.isEmpty())
        t += QStringLiteral("；跳过 %1 行").arg(total(skipped)) + why(skipped);
    if (!refused.isEmpty())
        t += QStringLiteral("；未能导入 %1 行").arg(total(refused)) + why(refused);
    return t + QStringLiteral("。");
}

void ImportSummary::show(IMessageBox& messages, IDesktop& desktop, const QString& logPath, bool logWritten) const
{
    QString t = text();
    if (logWritten)
        t += QStringLiteral("\n每一行的情况记在导入日志 %1 中。").arg(QDir::toNativeSeparators(logPath));
    const MsgIcon icon = refused.isEmpty() ? MsgIcon::Information : MsgIcon::Warning;
    if (messages.show(QStringLiteral("导入结果"), t, icon, logWritten ? MsgButtons::OkOpenLog : MsgButtons::Ok)
            == MsgAnswer::OpenLog
        && !desktop.openUrl(QUrl::fromLocalFile(logPath).toString()))
        messages.error(QStringLiteral("无法打开导入日志 %1：系统中没有可以打开文本文件的程序。")
                           .arg(QDir::toNativeSeparators(logPath)));
}
