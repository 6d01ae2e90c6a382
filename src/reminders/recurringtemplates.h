#pragma once
// The recurring-entry templates of a member (AC_Recur): the one way a
// template is made, changed or removed ("设为定期记录..." makes them, the
// "定期记录" list changes and removes them; posting occurrences moves them on
// through RecurringEntries::post). A template repeats every 1 or more days,
// weeks, months or years, at most Times times (0: no limit); its NextDate is
// worked out here from the repetition, the end and the count, and a template
// without a next occurrence is switched off. QtCore only.

#include "recurringentries.h"
#include "writeresult.h"

#include "memberservice.h"

class DataModule;
class KeyedRow;

class RecurringTemplates : public MemberService {
    Q_OBJECT
public:
    // The stored column of each field: a refusal names the field at fault by it.
    static inline const QString fNumber = QStringLiteral("ID");
    static inline const QString fNext = QStringLiteral("NextDate");
    static inline const QString fFirst = QStringLiteral("FirstDate");
    static inline const QString fUnit = QStringLiteral("Type");
    static inline const QString fSpan = QStringLiteral("Span");
    static inline const QString fEnd = QStringLiteral("EndDate");
    static inline const QString fTimes = QStringLiteral("Times");
    static inline const QString fDone = QStringLiteral("Done");
    static inline const QString fAccount = QStringLiteral("TypeID");
    static inline const QString fCategory = QStringLiteral("TypeID2");
    static inline const QString fRelate = QStringLiteral("RelateTypeID");
    static inline const QString fIn = QStringLiteral("InAmount");
    static inline const QString fOut = QStringLiteral("OutAmount");
    static inline const QString fMark = QStringLiteral("Mark");
    static inline const QString fAutoPost = QStringLiteral("AutoPost");
    static inline const QString fEnabled = QStringLiteral("Enabled");

    explicit RecurringTemplates(DataModule& dm, int user = 0, QObject* parent = nullptr);


    // A new template from its first occurrence on; sets its id, NextDate and Done.
    WriteResult add(RecurringTemplate& t);
    // The stored template, as the caller read it, becomes t; sets t's
    // NextDate, and switches it off when there is no next occurrence.
    WriteResult change(const RecurringTemplate& stored, RecurringTemplate& t);
    // The stored template, as the caller read it; its posted entries stay.
    WriteResult remove(const RecurringTemplate& stored);

signals:
    // A template was written or removed.
    void changed();

private:
    // The checks in the order the user is told of them; stored, when given,
    // is the template as read (an unchanged note stays as it is).
    WriteResult check(const RecurringTemplate& t, const RecurringTemplate* stored) const;
    KeyedRow keyed(const RecurringTemplate& t) const;

};
