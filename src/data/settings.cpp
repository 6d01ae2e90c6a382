#include "settings.h"

#include "datamodule.h"
#include "dates.h"

#include <algorithm>

QString Settings::text(const Entry& e) const
{
    if (!dm_.query(QStringLiteral("SELECT SettingValue FROM AC_Setting WHERE SettingID = ?"), {e.number})
        || dm_.lastResult().isEmpty())
        return QString::fromUtf8(e.whenMissing);
    const QVariant v = dm_.lastResult().value(0, 0);
    if (v.isNull())
        return QString();
    const QString stored = v.toString();
    return stored == QLatin1String("0") ? QString::fromUtf8(e.whenMissing) : stored;
}

void Settings::write(const Entry& e, const QString& value)
{
    if (!dm_.query(QStringLiteral("SELECT * FROM AC_Setting WHERE SettingID = ?"), {e.number}))
        return;
    if (dm_.lastResult().isEmpty())
        dm_.exec(QStringLiteral("INSERT INTO AC_Setting VALUES (?, ?, '', 0)"), {e.number, value});
    else
        dm_.exec(QStringLiteral("UPDATE AC_Setting SET SettingValue = ? WHERE SettingID = ?"), {value, e.number});
}

void Settings::writeFlag(const Entry& e, bool on) { write(e, on ? QStringLiteral("1") : QStringLiteral("0")); }

int Settings::number(const Entry& e) const { return text(e).trimmed().toInt(); }

int Settings::clamped(const Entry& e, int highest) const { return std::clamp(number(e), 0, highest); }

int Settings::choice(const Entry& e, int highest) const
{
    bool ok = false;
    const int v = text(e).trimmed().toInt(&ok);
    return ok && v >= 0 && v <= highest ? v : QString::fromUtf8(e.whenMissing).toInt();
}

int Settings::positive(const Entry& e) const
{
    bool ok = false;
    const int v = text(e).trimmed().toInt(&ok);
    return ok && v > 0 ? v : QString::fromUtf8(e.whenMissing).toInt();
}

QString Settings::skinFile() const { return text(kSkinFile); }
void Settings::setSkinFile(const QString& name) { write(kSkinFile, name); }

int Settings::defaultUserId() const { return number(kDefaultUser); }
void Settings::setDefaultUserId(int user) { write(kDefaultUser, QString::number(user)); }

bool Settings::soundOff() const { return isOne(kSoundOff); }
void Settings::setSoundOff(bool off) { writeFlag(kSoundOff, off); }

// Anything but "0" counts: the posting rules have always read it so.
bool Settings::transfersCounted() const { return text(kTransfersCounted) != QLatin1String("0"); }
void Settings::setTransfersCounted(bool counted) { writeFlag(kTransfersCounted, counted); }

int Settings::lastUserId() const { return number(kLastUser); }
void Settings::setLastUserId(int user) { write(kLastUser, QString::number(user)); }

// A family that never chose sees the toolbar; hiding it stores "0", which
// must then read as hidden, so a missing row is told apart from a stored "0".
bool Settings::toolbarShown() const
{
    if (!dm_.query(QStringLiteral("SELECT SettingValue FROM AC_Setting WHERE SettingID = ?"), {kToolbarShown.number})
        || dm_.lastResult().isEmpty())
        return true;
    return dm_.lastResult().value(0, 0).toString().trimmed() == QLatin1String("1");
}
void Settings::setToolbarShown(bool shown) { writeFlag(kToolbarShown, shown); }

int Settings::includedFilter() const { return clamped(kIncludedFilter, 2); }
void Settings::setIncludedFilter(int index) { write(kIncludedFilter, QString::number(index)); }

int Settings::ledgerRange() const { return clamped(kLedgerRange, 6); }
void Settings::setLedgerRange(int index) { write(kLedgerRange, QString::number(index)); }

int Settings::incomeExpenseUnit() const { return choice(kIncomeExpenseUnit, 4); }
void Settings::setIncomeExpenseUnit(int unit) { write(kIncomeExpenseUnit, QString::number(unit)); }

int Settings::surplusUnit() const { return choice(kSurplusUnit, 4); }
void Settings::setSurplusUnit(int unit) { write(kSurplusUnit, QString::number(unit)); }

QString Settings::schemaVersion() const { return text(kSchemaVersion); }
void Settings::setSchemaVersion(const QString& version) { write(kSchemaVersion, version); }

int Settings::backupInterval() const { return number(kBackupInterval); }
void Settings::setBackupInterval(int days) { write(kBackupInterval, QString::number(days)); }

QDate Settings::lastBackupDate() const
{
    const QDate d = Dates::parse(text(kLastBackupDate));
    return d.isValid() ? d : Dates::parse(QString::fromUtf8(kLastBackupDate.whenMissing));
}
void Settings::setLastBackupDate(const QDate& date) { write(kLastBackupDate, Dates::shortText(date)); }

QString Settings::lastBackupFolder() const { return text(kLastBackupFolder); }
void Settings::setLastBackupFolder(const QString& folder)
{
    write(kLastBackupFolder, folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

int Settings::recentDays() const { return std::min(positive(kRecentDays), kMaxRecentDays); }
void Settings::setRecentDays(int days) { write(kRecentDays, QString::number(days)); }

int Settings::minimumEntries() const { return positive(kMinimumEntries); }
void Settings::setMinimumEntries(int count) { write(kMinimumEntries, QString::number(count)); }

int Settings::latestEntries() const { return positive(kLatestEntries); }
void Settings::setLatestEntries(int count) { write(kLatestEntries, QString::number(count)); }

int Settings::weekLabelDay() const { return clamped(kWeekLabelDay, 6); }
void Settings::setWeekLabelDay(int day) { write(kWeekLabelDay, QString::number(day)); }

int Settings::quarterLabelMonth() const { return clamped(kQuarterLabelMonth, 2); }
void Settings::setQuarterLabelMonth(int month) { write(kQuarterLabelMonth, QString::number(month)); }

// Only "0" shows it, as the main window has always read it.
bool Settings::splashSkipped() const { return text(kSplashSkipped) != QLatin1String("0"); }
void Settings::setSplashSkipped(bool skipped) { writeFlag(kSplashSkipped, skipped); }

int Settings::billTablesVersion() const { return number(kBillTablesVersion); }
void Settings::setBillTablesVersion(int version) { write(kBillTablesVersion, QString::number(version)); }

bool Settings::dueWindowOpens() const { return !isOne(kDueWindowOff); }
void Settings::setDueWindowOpens(bool opens) { writeFlag(kDueWindowOff, !opens); }

int Settings::dueDaysAhead() const { return clamped(kDueDaysAhead, kMaxDaysAhead); }
void Settings::setDueDaysAhead(int days) { write(kDueDaysAhead, QString::number(days)); }
