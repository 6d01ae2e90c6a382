#include "recurringentries.h"

#include "datamodule.h"
#include "ledgerrules.h"

#include <QMap>
#include <QVariant>

QDate RecurringTemplate::occurrence(int n) const
{
    if (times > 0 && n >= times)
        return QDate();
    const QDate d = repetition.nth(first, n);
    if (!d.isValid() || (end.isValid() && d > end))
        return QDate();
    return d;
}

namespace {

RecurringTemplate readTemplate(const QueryResult& r, int i)
{
    RecurringTemplate t;
    t.id = r.integer(i, QStringLiteral("ID"));
    t.first = r.date(i, QStringLiteral("FirstDate"));
    t.next = r.date(i, QStringLiteral("NextDate"));
    t.end = r.date(i, QStringLiteral("EndDate"));
    t.repetition = Repetition::fromStored(int(r.integer(i, QStringLiteral("Type"))),
                                          int(r.integer(i, QStringLiteral("Span"))));
    t.times = int(r.integer(i, QStringLiteral("Times")));
    t.done = int(r.integer(i, QStringLiteral("Done")));
    t.account = r.text(i, QStringLiteral("TypeID"));
    t.category = r.text(i, QStringLiteral("TypeID2"));
    t.relate = r.text(i, QStringLiteral("RelateTypeID"));
    t.mark = r.text(i, QStringLiteral("Mark"));
    t.in = r.money(i, QStringLiteral("InAmount"));
    t.out = r.money(i, QStringLiteral("OutAmount"));
    t.autoPost = r.boolean(i, QStringLiteral("AutoPost"));
    t.enabled = r.boolean(i, QStringLiteral("Enabled"));
    return t;
}

} // namespace

namespace RecurringEntries {

QList<RecurringTemplate> templates(DataModule& dm, int user)
{
    QList<RecurringTemplate> out;
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Recur WHERE UserID = ? ORDER BY ID"), {user}))
        return out;
    const QueryResult& r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i)
        out << readTemplate(r, i);
    return out;
}

bool find(DataModule& dm, int user, qint64 id, RecurringTemplate* out)
{
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Recur WHERE UserID = ? AND ID = ?"), {user, id})
        || dm.lastResult().isEmpty())
        return false;
    *out = readTemplate(dm.lastResult(), 0);
    return true;
}

QList<Occurrence> due(DataModule& dm, int user, const QDate& upTo, int perTemplate)
{
    QList<Occurrence> out;
    // NextDate is indexed with the user: only the templates due are read.
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Recur WHERE UserID = ? AND NextDate <= ? AND Enabled = 1 "
                                 "ORDER BY NextDate, ID"),
                  {user, upTo}))
        return out;
    const QueryResult r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        const RecurringTemplate t = readTemplate(r, i);
        for (int n = t.done, listed = 0; listed < perTemplate; ++n, ++listed) {
            const QDate d = t.occurrence(n);
            if (!d.isValid() || d > upTo)
                break;
            Occurrence o;
            o.templateId = t.id;
            o.index = n;
            o.date = d;
            o.account = t.account;
            o.category = t.category;
            o.relate = t.relate;
            o.mark = t.mark;
            o.in = t.in;
            o.out = t.out;
            o.autoPost = t.autoPost;
            out << o;
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.date < b.date; });
    return out;
}

bool post(LedgerRules& rules, const QList<Occurrence>& occurrences)
{
    DataModule& dm = *rules.dataModule();
    Ledger& ledger = rules.ledger();
    const int user = ledger.user();
    // A ledger row being typed would be read again under the user's hands.
    if (dm.entries->isEditing())
        return false;

    bool ok = true;
    Entry last;
    {
        DataModule::Work work(dm);
        EntryBatch batch = ledger.batch();
        QMap<qint64, int> lastIndex;
        QList<Occurrence> ordered = occurrences;
        // Older first, so each entry takes its place in the running balances in date order.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Occurrence& a, const Occurrence& b) { return a.date < b.date; });
        for (const Occurrence& o : ordered) {
            Entry e;
            e.date = o.date;
            e.account = o.account;
            // The counting flag as if the entry had been typed with its category.
            e = ledger.withCategory(e, o.category);
            e.counterpart = e.isTransfer() ? o.relate : QString();
            e.in = o.in;
            e.out = o.out;
            // A template kept from before notes were bounded still posts.
            e.note = Ledger::fittedNote(o.mark);
            const WriteResult written = batch.add(e, &e.number);
            if (!written) {
                if (written.outcome == WriteResult::Refused)
                    dm.messages()->show(QStringLiteral("提示"), written.message, MsgIcon::Information);
                ok = false;
                break;
            }
            last = e;
            lastIndex[o.templateId] = qMax(lastIndex.value(o.templateId, -1), o.index);
        }
        ok = ok && batch.finish();
        for (auto it = lastIndex.cbegin(); ok && it != lastIndex.cend(); ++it) {
            RecurringTemplate t;
            if (!find(dm, user, it.key(), &t)) {
                ok = false;
                break;
            }
            const int done = qMax(t.done, it.value() + 1);
            const QDate next = t.occurrence(done);
            ok = dm.exec(QStringLiteral("UPDATE AC_Recur SET Done = ?, NextDate = ?, Enabled = ? WHERE UserID = ? AND ID = ?"),
                         {done, next.isValid() ? QVariant(next) : QVariant(), next.isValid() && t.enabled, user, t.id});
        }
        ok = ok && work.commit();
    }
    if (ok && !occurrences.isEmpty())
        ledger.batchCommitted(&last);
    return ok;
}

} // namespace RecurringEntries
