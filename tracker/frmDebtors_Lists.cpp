// The tabs and the debtor list of the debtor window.
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Placement.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "tracker/DebtorQueries.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

using platform::Step;
using platform::Value;
using namespace DebtorQueries;

namespace {

// Rows between two updates of the progress bar and looks at waiting events while a list fills.
constexpr int RowsPerBreath = 64;

void setProgress(double percent) {
    if (ui::ProgressBar* bar = core::FrameProgressBar())
        bar->SetValue(std::min(percent, 100.0));
}

} // namespace

void frmDebtors::BuildTabs() {
    ThreeD::BusyPointer();
    Step([this] { TabStrip1.Tabs().Clear(); });
    Step([this] {
        const core::UserDb database;
        const bool action = ActionMode();
        auto rows = database->OpenRecordset(action ? QStringLiteral("qGetTemplates")
                                                   : QStringLiteral("qGetDefaultTemplates"));
        ui::ListBox& chosen = ui::Get<frmSelectTemplates>().lstTemplates;
        for (; !rows->EOF_(); rows->MoveNext()) {
            const Value id = rows->Field(core::col::ID);
            const QString name = Solvanto_Source::TrimNull(rows->Field(core::col::TemplateName));
            const QString range = TemplateRules::DayRangeText(*rows);
            if (action) {
                const int entry = Solvanto_Source::FindItemData(chosen, id);
                if (entry < 0 || !chosen.Selected(entry))
                    continue;
            }
            ui::Tab& tab = TabStrip1.Tabs().Add(QStringLiteral("A") + vb::CStr(id), action ? name : range);
            tab.SetToolTipText(action ? range : name);
        }
    });
    ThreeD::DefaultPointer();
}

void frmDebtors::LoadDebtorList() {
    Work work(*this); // from here on a close waits until the load has ended
    ui::DoEvents();
    Timer1.SetEnabled(false);
    EnableButtons(false);
    if (MergeAllRunning)
        return;
    if (TabStrip1.Tabs().Count() == 0) {
        cmdOK.SetEnabled(false);
        cmdMergeOne.SetEnabled(false);
        return;
    }
    if (ListBusy) {
        Timer1.SetEnabled(true); // the selected tab is loaded once the running work has ended
        return;
    }
    ListBusy = true;
    Picture1.SetVisible(true);
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Loading Debtors..."));
    ui::DoEvents();
    ThreeD::BusyPointer();
    ui::DoEvents();

    const QString tabID = QString::number(SelectedTemplateID());
    std::optional<core::UserDb> database;
    Step([&] { database.emplace(); });
    if (database) {
        const QString listQuery = listQueryOf(**database, tabID);
        const std::optional<platform::Currency> listed = fillList(**database, listQuery, tabID);
        showTotal(**database, listQuery, tabID, listed);
    }
    EnableButtons(true);
    if (lstDebtors.ListCount() > 0)
        Step([this] { lstDebtors.SetListIndex(0); });
    if (!commandRunning_)
        cmdMergeOne.SetEnabled(lstDebtors.SelCount() > 0 && ActionMode());
    Picture1.SetVisible(false);
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
    ListBusy = false;
}

// The ageing query of the selected tab: an action with identifiers of its own lists by them; a general
// action and a default template list by the picker's identifier when one is chosen.
QString frmDebtors::listQueryOf(db::Database& database, const QString& tabID) {
    const bool action = ActionMode();
    bool ownIdentifiers = true; // a tab whose action is gone lists by its (missing) identifiers
    if (action)
        Step([&] { ownIdentifiers = ActionHasIdentifiers(database, tabID); });
    bool anyIdentifiers = false;
    if (action && !ownIdentifiers)
        Step([&] { anyIdentifiers = Solvanto_Source::HasIdentifiers(database); });
    int group = 0;
    Step([&] { group = ui::Get<frmSelectTemplates>().cboIdentifiers.ListIndex(); });
    return ListQueryFor(action, ownIdentifiers, group, anyIdentifiers);
}

namespace {

// A tab's lines read from its ageing query, with the total of their amounts due when every amount was
// a number.
struct TabLines {
    std::vector<ui::ListEntry> entries;
    std::optional<platform::Currency> total;
    bool bareName = false; // the lines are names alone
};

TabLines readLines(db::Recordset& rows, const LineSettings& settings,
                   const std::function<bool(int32_t)>& ticked) {
    TabLines lines;
    if (rows.EOF_()) {
        lines.total = platform::Currency{};
        return lines;
    }
    rows.MoveLast();
    rows.MoveFirst();
    if (ui::ProgressBar* bar = core::FrameProgressBar()) {
        bar->SetValue(0);
        bar->SetMax(100);
        bar->SetVisible(true);
    }
    ui::DoEvents();
    const LineColumns columns = ColumnsOf(rows);
    lines.entries.reserve(size_t(rows.RecordCount()));
    AmountSum sum;
    for (int n = 1; !rows.EOF_(); ++n) {
        const auto id = int32_t(rows.Field(columns.id).toLong());
        lines.entries.push_back({DebtorLine(rows, columns, settings, lines.bareName), id, ticked(id)});
        sum.Add(rows.Field(columns.amount));
        if (n % RowsPerBreath == 0) {
            setProgress(rows.PercentPosition());
            ui::DoEvents();
        }
        rows.MoveNext();
    }
    lines.total = sum.Total();
    return lines;
}

} // namespace

// The list of the tab's debts, ticked as their letters say; the total of their amounts due when every
// row was read, so that the total need not run the ageing query a second time.
std::optional<platform::Currency> frmDebtors::fillList(db::Database& database, const QString& listQuery,
                                                       const QString& tabID) {
    const QString group = ui::Get<frmSelectTemplates>().cboIdentifiers.Text();
    std::unique_ptr<db::Recordset> rows;
    Step([&] { rows = OpenWithParameters(database, listQuery, tabID, group); });
    if (!rows) {
        lstDebtors.Clear();
        return std::nullopt; // reported once; the list stays empty
    }
    // The tab's letters sent and saved ticks, read once for the whole list rather than once per debt.
    std::unordered_set<int32_t> sent;
    std::unordered_map<int32_t, bool> saved;
    Step([&] {
        auto rows = OpenWithValue(database, QStringLiteral("qGetSentWhatInfoAll"), QStringLiteral("Template"),
                                  Value(tabID.toInt()));
        for (; !rows->EOF_(); rows->MoveNext())
            sent.insert(int32_t(rows->Field(core::col::DebtID).toLong()));
    });
    Step([&] {
        auto rows = OpenWithValue(database, QStringLiteral("qGetAllOneTemplate"), QStringLiteral("Template"),
                                  Value(tabID.toInt()));
        for (; !rows->EOF_(); rows->MoveNext())
            saved.emplace(int32_t(rows->Field(core::col::DebtID).toLong()),
                          rows->Field(core::col::SelectedTick).toBool());
    });
    // Ticked while its letter is not recorded, unless a saved tick says otherwise.
    auto ticked = [&](int32_t debt) {
        const auto savedTick = saved.find(debt);
        return savedTick != saved.end() ? savedTick->second : !sent.count(debt);
    };
    const LineSettings settings = ReadLineSettings(core::PersonFocus());
    std::optional<TabLines> lines;
    Step([&] { lines = readLines(*rows, settings, ticked); });
    // The old entries go only now that the new ones are made, which they replace one for one: emptied
    // before the read, a long list's memory would be taken by the read and the new entries would need
    // fresh memory from the system at every load.
    lstDebtors.Clear();
    std::optional<platform::Currency> total;
    if (lines)
        Step([&] {
            if (!lines->entries.empty()) {
                const int newspaperColumns = lines->bareName ? 2 : 1; // bare names stand two side by side
                if (lstDebtors.Columns() != newspaperColumns)
                    lstDebtors.SetColumns(newspaperColumns);
                lstDebtors.AddItems(std::move(lines->entries)); // ticked as they go in: the buttons follow
                setProgress(0);
            }
            total = lines->total;
        });
    Step([&] { rows->Close(); });
    return total;
}

// The total owed on the tab: the sum of its listed amounts, or the total query when the list could not
// give it.
void frmDebtors::showTotal(db::Database& database, const QString& listQuery, const QString& tabID,
                           const std::optional<platform::Currency>& listed) {
    Value total = 0.0;
    if (listed)
        total = *listed;
    else
        Step([&] {
            const QString group = ui::Get<frmSelectTemplates>().cboIdentifiers.Text();
            auto rows = OpenWithParameters(database, TotalQueryOf(listQuery), tabID, group);
            if (!rows->EOF_() && !rows->Field(core::col::Sum).isNull())
                total = rows->Field(core::col::Sum);
        });
    Step([&] {
        StatusBar1.Panels(QStringLiteral("AMOUNT"))
            .SetText(vb::Format(total, QStringLiteral("Currency")) + QStringLiteral(" Owed"));
    });
}
