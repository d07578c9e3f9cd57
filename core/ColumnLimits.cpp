#include "core/ColumnLimits.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TextBox.h"
#include <QHash>

namespace Solvanto_Source {

void LimitToColumns(const QString& table, const std::vector<BoxColumn>& boxes) {
    platform::TrySilently([&] {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        QHash<QString, int> sizes;
        for (const db::FieldDef& field : database->Fields(table))
            if (field.type == db::FieldType::Text)
                sizes.insert(field.name.toLower(), field.size);
        database->Close();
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
            b.box->SetFocus();
            return false;
        }
    }
    return true;
}

} // namespace Solvanto_Source
