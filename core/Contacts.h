#pragma once
// The rules of a client's record that more than one window keeps: the next date to contact the client.
#include "platform/runtime/Value.h"
#include <QString>
#include <cstdint>
#include <memory>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace core {

// A date box's text as a stored date: null when the text is empty.
platform::Value DateOfText(const QString& text);

// Writes the next date to contact the client into the contact row being edited; null forgets it.
void SetNextContactDate(db::Recordset& contact, const platform::Value& date);

// The contact row of `contactID` from the saved query qGetContact, at EOF when there is none.
std::unique_ptr<db::Recordset> OpenContact(db::Database& database, int32_t contactID);

} // namespace core
