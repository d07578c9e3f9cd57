/*
 * Reads a typed date, opens a contact's row and sets its next date; calling Edit before and Update
 * after is left to the caller.
 */
#include "core/Contacts.h"
#include "core/Columns.h"
#include "core/UserDatabase.h"
#include "platform/runtime/Runtime.h"

using platform::Value;

namespace core {

// Blanks alone count as empty; a time of day is dropped.
Value DateOfText(const QString& text) {
    return vb::Trim(text).isEmpty() ? Value::null() : Value(vb::CDate(Value(text)).date());
}

void SetNextContactDate(db::Recordset& contact, const Value& date) {
    contact.SetField(col::NextDate, date);
}

std::unique_ptr<db::Recordset> OpenContact(db::Database& database, int32_t contactID) {
    return core::OpenQuery(database, QStringLiteral("qGetContact"), {{QStringLiteral("Who"), contactID}});
}

} // namespace core
