#pragma once
// Pieces of the import's SQL: quoted names, the work tables' columns, conversions of staged text.
#include "platform/db/Db.h"
#include <QString>

namespace legacy {

// A name as an identifier: [name], or "name" with its quotes doubled when it holds "]".
QString QuoteName(const QString& name);
// The work table's column of the source column at `position`.
QString WorkColumn(int position);
// Staged text as a value of the given type; Null where the text is no such value.
QString Converted(db::FieldType type, const QString& expression);
// The text before the first blank ("" without one), and the text after it (all of it without one).
QString FirstWord(const QString& expression);
QString AfterFirstWord(const QString& expression);

} // namespace legacy
