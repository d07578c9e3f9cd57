#pragma once
// Removing debts and clients together with the record of the letters sent for their debts, in one
// place for every window and engine that removes them, so that no letters-sent row outlives its debt.
#include <cstdint>

namespace db {
class Database;
}

namespace core {

// What a removal found of the row it was asked for.
enum class Removal {
    Done,     // the row was there and is gone
    NotFound, // there was no such row
    Failed,   // looking for it or removing it failed, and that was reported
};

// Removes the debt `debtID` of the client `contactID` and the letters recorded as sent for it, in one
// transaction. The letters go also when the debt is not there. Each step that fails is reported and
// the next one runs.
Removal RemoveDebt(db::Database& database, int32_t contactID, int32_t debtID);

// Removes the client `contactID` with its debts and their letters sent, in one transaction; the
// letters-sent rows whose debt is gone already go with them. Each step that fails is reported and the
// next one runs; the debts and letters go also when the client's own row is not there.
Removal RemoveClient(db::Database& database, int32_t contactID);

// Removes every debt and the whole record of letters sent, in one transaction; raises what the
// database raises, and then nothing is removed.
void RemoveAllDebts(db::Database& database);

} // namespace core
