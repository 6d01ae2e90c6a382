#include "alertrules.h"

#include "clock.h"
#include "datamodule.h"
#include "reminders.h"

#include <memory>

namespace AlertRules {

QVariant switchedOn(const RecordSet& rs, bool on)
{
    return on ? rs.value(QStringLiteral("DueDate")) : QVariant();
}

void install(DataModule& dm, RecordSet* rs, std::function<void()> changed)
{
    DataModule* d = &dm;
    // The rules' own changes of the row do not count as the user's.
    auto own = std::make_shared<int>(0);
    rs->onNewRecord = [d, own](RecordSet& r) {
        ++*own;
        const QDate today = Clock::today();
        r.setValue(QStringLiteral("ID"), Reminders::nextId(*d, d->currentUserId()));
        r.setValue(QStringLiteral("UserID"), d->currentUserId());
        r.setValue(QStringLiteral("DueDate"), today);
        r.setValue(QStringLiteral("Type"), int(Repetition::Years));
        r.setValue(QStringLiteral("Span"), 1);
        r.setValue(QStringLiteral("AlertDate"), today);
        --*own;
    };
    rs->onFieldChange = [own](RecordSet& r, const QString& field) {
        if (*own)
            return;
        ++*own;
        // A new due date typed by the user starts the series of a switched-on
        // reminder again there.
        if (field.compare(QStringLiteral("DueDate"), Qt::CaseInsensitive) == 0
            && r.date(QStringLiteral("AlertDate")).isValid())
            r.setValue(QStringLiteral("AlertDate"), r.value(QStringLiteral("DueDate")));
        --*own;
    };
    rs->beforePost = [d](RecordSet& r) {
        auto refuse = [d](const QString& text) {
            d->messages()->info(text);
            return false;
        };
        if (!r.date(QStringLiteral("DueDate")).isValid())
            return refuse(QStringLiteral("日期不能为空！"));
        if (r.text(QStringLiteral("Description")).trimmed().isEmpty())
            return refuse(QStringLiteral("说明不能为空！"));
        if (r.text(QStringLiteral("Description")).size() > 250)
            return refuse(QStringLiteral("说明不能超过250个字！"));
        bool ok = false;
        const int span = r.value(QStringLiteral("Span")).toInt(&ok);
        if (!ok || span < 1)
            return refuse(QStringLiteral("间隔必须是大于零的整数，请重新输入！"));
        const int type = r.value(QStringLiteral("Type")).toInt(&ok);
        if (!ok || type < 0 || type >= Repetition::kUnitCount)
            return refuse(QStringLiteral("单位不是有效的重复方式，请重新选择！"));
        return true;
    };
    if (changed) {
        rs->afterCommit = [changed](RecordSet&) { changed(); };
        rs->afterDelete = [changed](RecordSet&) { changed(); };
    }
}

} // namespace AlertRules
