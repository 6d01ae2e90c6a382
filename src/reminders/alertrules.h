#pragma once
// The rules of the "节日设置" grid's record set (AC_Alert of the current user):
// a new reminder's number and defaults, the 启用 check box (AlertDate: the
// day the series counts from while on, NULL while off), and the checks
// before a post. QtCore only.

#include <QVariant>

#include <functional>

class DataModule;
class RecordSet;

namespace AlertRules {

// What the 启用 check box writes into AlertDate: the due date when it is
// ticked (the series counts from there), NULL when it is unticked.
QVariant switchedOn(const RecordSet& rs, bool on);

// Installs the rules on rs; changed() runs after every committed post or delete.
void install(DataModule& dm, RecordSet* rs, std::function<void()> changed = {});

} // namespace AlertRules
