#pragma once
// Brings a database file to the current layout version ("2.8") at start:
// the interest-calculator tables with their first rows and the catalogue
// rows added by later versions, and the recurring-entry table.

#include <QString>

class DataModule;

namespace SchemaVersion {

inline const QString kCurrent = QStringLiteral("2.8");

// The stored schema version, or for files that predate it "2.3" (has AC_Plan) or "1.0".
QString versionQuery(DataModule& dm);

// Runs once per start, before anyone signs in. Idempotent. All of it is
// applied in one transaction; a failure is reported and leaves the file as it was.
// Then adds the recurring-entry table AC_Recur to a file that lacks it, after
// a safety copy of the file (recurSafetyCopyPath) has been written.
void check(DataModule& dm);

// Where the copy of a file taken before AC_Recur is added goes: beside the
// database, "Account.before-AC_Recur.mdb".
QString recurSafetyCopyPath(DataModule& dm);
// The AC_Recur step alone; true when the table is there afterwards.
bool addRecurTable(DataModule& dm);

} // namespace SchemaVersion
