#include "import/SampleData.h"
#include "core/Backup.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/Removal.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/ui/Modal.h"
#include <optional>
#include <vector>

namespace Solvanto_Source {

namespace {

using platform::Step;

// Only the rows the first run added go: a client the user entered stays, whatever its name.
void RemoveSampleClients() {
    ThreeD::BusyPointer();
    SetStatusText(QStringLiteral("Removing Clients"));
    std::optional<core::UserDb> database;
    if (Step([&] { database.emplace(); })) {
        InOneTransaction(**database, [&] {
            std::vector<int32_t> samples;
            Step([&] {
                auto rows = (*database)->OpenRecordset(QStringLiteral("qSampleContacts"));
                for (; !rows->EOF_(); rows->MoveNext())
                    samples.push_back(rows->Field(core::col::ContactID).toLong());
            });
            for (const int32_t who : samples)
                core::RemoveClient(**database, who);
        });
    }
    ThreeD::DefaultPointer();
    SetStatusText(QString());
}

} // namespace

bool OfferSampleRemovalAndBackup() {
    if (Registry::SettingIsTrue(QStringLiteral("Sample"), QStringLiteral("True"))) {
        msg::ShowMessage(QStringLiteral("Remove Sample Data?"), ui::vbYesNoCancel + ui::vbQuestion,
                         QString());
        if (core::MsgResult == ui::vbCancel)
            return false;
        if (core::MsgResult == ui::vbYes)
            RemoveSampleClients();
        // Only the answer is not kept when the settings cannot be written (a full disk): the user is told,
        // as of every failing step, and the import goes on; the question comes again next time.
        Step([] { Registry::SaveSetting(QStringLiteral("Sample"), QStringLiteral("False")); });
    }
    msg::ShowMessage(QStringLiteral("Backup Database?"), ui::vbYesNoCancel + ui::vbQuestion, QString());
    if (core::MsgResult == ui::vbCancel)
        return false;
    if (core::MsgResult == ui::vbYes)
        BackupDatabase();
    return true;
}

} // namespace Solvanto_Source
