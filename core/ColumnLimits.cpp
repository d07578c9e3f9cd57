/*
 * Carries the sizes of a table's text columns over to the boxes that edit them, and later checks
 * the boxes' texts against those sizes. The limit is kept in each box's MaxLength alone, so
 * LimitToColumns has to run before TextsFit can go by the column sizes.
 */
#include "core/ColumnLimits.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TextBox.h"
#include <QHash>

namespace Solvanto_Source {

namespace {

// The most characters each text column of `table` holds, by its name in lower case.
QHash<QString, int> TextColumnSizes(const QString& table) {
    const core::UserDb database;
    QHash<QString, int> sizes;
    for (const db::FieldDef& field : database->Fields(table))
        if (field.type == db::FieldType::Text)
            sizes.insert(field.name.toLower(), field.size);
    return sizes;
}

} // namespace

void LimitToColumns(const QString& table, const std::vector<BoxColumn>& boxes) {
    platform::TrySilently([&] {
        const QHash<QString, int> sizes = TextColumnSizes(table);
        // A name that is not a text column of the table gets 0, which TextsFit reads as no limit.
        for (const BoxColumn& b : boxes)
            b.box->SetMaxLength(sizes.value(b.column.toLower(), 0));
    });
}

bool TextsFit(const std::vector<BoxColumn>& boxes) {
    for (const BoxColumn& b : boxes) {
        const int most = b.box->MaxLength();
        if (most > 0 && b.box->Text().size() > most) {
            msg::ShowMessage(
                QStringLiteral("The Text in '%1' is Too Long.\r\nIt may hold %2 Characters at most.")
                    .arg(b.name)
                    .arg(most),
                ui::vbExclamation, core::AppTitle);
            // The check stops at the first box that is too long, leaving the cursor there.
            b.box->SetFocus();
            return false;
        }
    }
    return true;
}

} // namespace Solvanto_Source
