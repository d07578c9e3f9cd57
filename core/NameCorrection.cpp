/*
 * Splits a row's first name at its blanks and writes the parts to the fields the rules name. The
 * blanks inside the trimmed name decide which rules apply: one uses Before and After, two or more
 * use FirstSpace, SecondSpace and Rest, and none moves nothing.
 */
#include "core/NameCorrection.h"
#include "core/Columns.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include <functional>
#include <optional>

namespace Solvanto_Source {

namespace {

// The text before the first blank, trimmed; `rest` becomes what follows that blank.
QString TakeFirstPart(QString& rest) {
    // Callers count the blanks first, because without one the index is -1 and both the part and
    // the rest would be the whole text.
    const int blank = int(rest.indexOf(QLatin1Char(' ')));
    const QString part = vb::Trim(rest.left(blank));
    rest = rest.mid(blank + 1);
    return part;
}

// A rule's field, which the user must have chosen once a name needs it.
const QString& ChosenField(const QString& field) {
    if (field.isEmpty())
        throw platform::Error(platform::err::InvalidArrayIndex,
                              QStringLiteral("Invalid property array index"));
    return field;
}

} // namespace

void CorrectNameRow(db::Recordset& row, const NameRules& rules) {
    std::optional<platform::Error> failure;
    // Runs one step and keeps only the first failure, so the later steps still get their turn.
    const auto part = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            if (!failure)
                failure = platform::toError(std::current_exception());
        }
    };
    part([&] {
        // A Null name is stored as one blank before the name is read as text below.
        if (row.Field(core::col::FirstName).isNull()) {
            row.Edit();
            row.SetField(core::col::FirstName, QStringLiteral(" "));
            row.Update();
        }
    });
    QString rest = vb::CStr(row.Field(core::col::FirstName));
    const auto blanks = vb::Trim(rest).count(QLatin1Char(' '));
    row.Edit();
    if (blanks == 1) {
        part([&] { row.SetField(ChosenField(rules.Before), TakeFirstPart(rest)); });
        part([&] { row.SetField(ChosenField(rules.After), rest); });
    } else if (blanks >= 2) {
        // "Anna Maria van Dyk" has three blanks: Anna, Maria, and "van Dyk" as the rest.
        part([&] { row.SetField(ChosenField(rules.FirstSpace), TakeFirstPart(rest)); });
        part([&] { row.SetField(ChosenField(rules.SecondSpace), TakeFirstPart(rest)); });
        part([&] { row.SetField(ChosenField(rules.Rest), rest); });
    }
    part([&] {
        if (rules.Dear)
            row.SetField(core::col::Dear, row.Field(core::col::FirstName));
    });
    // The update comes before the throw, so the fields that could be set are kept even when
    // another part failed.
    row.Update();
    if (failure)
        throw *failure;
}

} // namespace Solvanto_Source
