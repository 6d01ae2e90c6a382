#pragma once
// Safety copies of the data file, made before something replaces or rewrites
// it as a whole, so that more than the last such change can be undone:
//
// - before a restore, a compaction or the version-1.0 import, a dated copy
//   beside the data file ("Account.before-restore-20240624-081530.mdb"), the
//   newest few of each kind kept;
// - on the first start of each day, before anything is written, a dated copy
//   in the Backup folder ("Account-20240624.mdb"), the newest seven kept.
//   The per-user value "DailySafetyCopy" ("0") turns it off (Registry).
//
// The copies made before a change are consistent copies, as the backup
// command makes. The daily copy costs no more than copying the file: the
// start copies the file's bytes to "Account-20240624.mdb.part", and the copy
// takes its name only once a check of its own (DailyCopyCheck, after the
// main window shows) has read it back whole. So a damaged data file never
// becomes a daily copy, and a copy whose check was cut short is a stale
// partial copy that the next start removes and makes again.

#include <QDate>
#include <QDateTime>
#include <QString>

class DataModule;

namespace SafetyCopies {

constexpr int kKeepBefore = 5;
constexpr int kKeepDaily = 7;

// The dated copy made before `what` ("restore", "compact", "upgrade").
QString beforePath(const DataModule& dm, const QString& what, const QDateTime& when);
// Where a damaged data file is kept before a daily copy replaces it
// ("Account.damaged-20240624-081530.mdb" beside the data file).
QString damagedPath(const DataModule& dm, const QDateTime& when);
// Makes it and keeps the newest kKeepBefore of that kind. The copy's path,
// or empty (with *error) when it could not be made.
QString makeBefore(DataModule& dm, const QString& what, QString* error = nullptr);
// Keeps the newest kKeepBefore copies of that kind (for a copy made otherwise).
void keepNewestBefore(const DataModule& dm, const QString& what);
// The line of a message that says where the copy is.
QString whereNote(const QString& path);

QString dailyFolder(const DataModule& dm);
QString dailyPath(const DataModule& dm, const QDate& day);
// The newest daily copy in the Backup folder, empty when there is none, and
// the day a daily copy's name gives.
QString newestDaily(const DataModule& dm);
QDate dailyDate(const QString& path);
// The copy of the day, when it is on and not made yet today: the data file's
// bytes, read while no one writes, in "<daily copy>.part" (0600, on the disk
// before this returns). The path of that partial copy, or empty (nothing to
// do, or it failed: the start goes on regardless).
QString makeDaily(DataModule& dm, const QDate& today);
// The partial daily copy waiting for its check, empty when there is none.
QString pendingDaily(const DataModule& dm);
// A checked partial copy takes its daily name (one rename, kept on the
// disk), and the newest kKeepDaily daily copies are kept. False when it
// could not be renamed (the partial copy is removed then).
bool keepDaily(const DataModule& dm, const QString& pending);
// The question that offers `daily` in place of the damaged data file, and
// what is said once it has replaced it.
QString damagedOffer(const QString& daily, const QString& damagedCopy);
QString damagedReplaced(const QString& daily, const QString& damagedCopy);

} // namespace SafetyCopies
