#pragma once
// The tables of the payment-bill import (layout step 1 after 2.8): the
// account each payment method is booked to, the category rules, the last
// category chosen per payee, and the order numbers already imported.

class DataModule;

namespace BillTables {

// Creates the tables that are missing; false when a statement failed (reported).
bool create(DataModule& dm);

} // namespace BillTables
