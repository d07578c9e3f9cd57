// The merge commands of the debtor window: Merge This Action and Merge All Actions.
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "tracker/DebtorQueries.h"
#include "tracker/MergeLetters.h"
#include "tracker/frmDebtors.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

using Files_And_Stuff::MergeOutcome;
using platform::Step;
using platform::Value;

namespace {

// The mark a stop leaves in cmdCancel's Tag. mergeEveryFile and DoLaunchWord compare the Tag with
// it, and cmdMergeOne_Click empties the Tag at its end so that an old stop does not reach the next
// command.
const QString StopRequest = QStringLiteral("Stop");

QString outputFolder() {
    // Joined without a separator, so AppPath has to end in one.
    return core::AppPath + QStringLiteral("Sent Templates");
}

// Whether a file name ends in an extension of its own: letters and digits, at least one letter, after
// its last dot. A dot in a tab's caption or in a dotted date ("on 15.12.2026") makes no extension.
bool hasExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    // An empty suffix passes the first test but fails the second, so a name without a dot has no
    // extension. "Visit 2.5" gives the suffix "5", which has no letter, and "Dr. Smith" gives "
    // Smith", whose space fails the first test; both names get ".rtf".
    return std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isLetterOrNumber(); }) &&
           std::any_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isLetter(); });
}

// The merged document's file, from the save dialog; "" when the user cancelled or the name was unusable.
QString askOutputFile(const QString& tabCaption) {
    ui::CommonDialog dialog;
    // Makes Cancel arrive as an error from ShowSave, which the catch below tells from a real
    // failure by its number: only the real one is reported, and both end in an empty name.
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("Save Mail Merge As...");
    dialog.InitDir = outputFolder();
    dialog.FileName = DebtorQueries::ProposedFileName(tabCaption);
    dialog.Filter = QStringLiteral("Rich Text Format (*.rtf)|*.rtf");
    dialog.FilterIndex = 1;
    dialog.DefaultExt = QStringLiteral("rtf");
    dialog.Flags = ui::cdlOFNOverwritePrompt | ui::cdlOFNHideReadOnly | ui::cdlOFNPathMustExist |
                   ui::cdlOFNExplorer | ui::cdlOFNLongNames;
    try {
        dialog.ShowSave();
    } catch (const platform::Error& e) {
        if (e.number != ui::CancelErrorNumber)
            msg::ReportError(e);
        return {};
    }
    // The document is RTF: a name without an extension (the proposed one has none) gets ".rtf", so that
    // the desktop opens the file by its type; an extension the user typed stays.
    return hasExtension(dialog.FileName) ? dialog.FileName : dialog.FileName + QStringLiteral(".rtf");
}

// The record source of a merge: the debts ticked for the template.
std::unique_ptr<db::Recordset> openTicked(db::Database& database, const QString& query, int16_t id) {
    return DebtorQueries::OpenWithValue(database, query, QStringLiteral("Which"), int(id));
}

} // namespace

// The template file of the selected tab as the template rule finds it; "" (and the user told) when there
// is none.
QString frmDebtors::templateFileOf(db::Database& database, int16_t templateID) {
    QString stored;
    // Tells a missing row or a failed query from a row whose stored name is empty: the first two
    // return before the message below, the last one shows it.
    bool found = false;
    Step([&] {
        auto row = openTicked(database,
                              ActionMode() ? QStringLiteral("qGetOneTemplate")
                                           : QStringLiteral("qGetOneDefaultTemplate"),
                              templateID);
        if (row->EOF_())
            return;
        found = true;
        stored = Solvanto_Source::TrimNull(row->Field(core::col::LocationAndName));
    });
    if (!found)
        return {};
    const QString resolved = TemplateRules::ResolveTemplateFile(stored);
    // The stored name is tested as well as the file, so an empty name is refused whatever it
    // resolves to.
    if (!stored.isEmpty() && QFileInfo(resolved).isFile())
        return resolved;
    msg::ShowMessage(QStringLiteral("Cannot Find File!\r\n\r\n'") + stored + QLatin1Char('\''));
    return {};
}

void frmDebtors::cmdMergeOne_Click() {
    if (!acceptsUser())
        return;
    Work work(*this);
    commandRunning_ = true;
    // The merge takes its debts from the database and not from the list on screen, so the ticks
    // must be saved first.
    StoreTabTicks();
    MergeOneTab(false);
    // Dropped before the reload, because LoadDebtorList sets cmdMergeOne only while no command is
    // running.
    commandRunning_ = false;
    LoadDebtorList();
    ThreeD::DefaultPointer();
    cmdCancel.SetTag(QString());
}

// Works in two ways. In the dialog phase it only asks for the output file, checks that there is a
// template and leaves the path in the tab's Tag for mergeEveryFile. Otherwise it also merges,
// records the letters and clears the ticks. All only keeps the word processor from being launched
// here.
bool frmDebtors::MergeOneTab(bool All) {
    EnableButtons(false);
    ui::Tab* tab = TabStrip1.SelectedItem();
    if (!tab)
        return false;
    const int16_t id = SelectedTemplateID();
    std::optional<core::UserDb> database;
    // A failed open leaves the optional empty, which is what the test after it looks for.
    Step([&] { database.emplace(); });
    if (!database)
        return false;
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Merging Lists..."));
    ui::DoEvents();
    ThreeD::BusyPointer();
    std::unique_ptr<db::Recordset> records;
    Step([&] {
        const QString source = !ActionMode() ? QStringLiteral("qSaveFieldsDefault")
                               : Solvanto_Source::HasIdentifiers(**database) ? QStringLiteral("qSaveFields")
                                                                             : QStringLiteral("qSaveFields2");
        records = openTicked(**database, source, id);
    });
    // The Tag holds the tab's output path and an empty one means nothing to merge or open. Emptied
    // before the returns below, so that a tab without debts, with a cancelled dialog or without a
    // template does not keep an earlier path.
    tab->SetTag(QString());
    if (!records || records->EOF_()) {
        // The dialog phase goes through every tab, so an empty one is passed over without a
        // message. Null records mean that the query failed, which is not the same as nobody being
        // ticked.
        if (records && !DialogPhase)
            msg::ShowMessage(QStringLiteral("There are NO Clients Selected!"), ui::vbInformation);
        ThreeD::DefaultPointer();
        return false;
    }
    // Made before the dialog opens, which starts in this folder.
    QDir().mkpath(outputFolder());
    const QString output = askOutputFile(tab->Caption());
    if (output.isEmpty()) {
        ThreeD::DefaultPointer();
        return false;
    }
    const QString templatePath = templateFileOf(**database, id);
    bool merged = false;
    if (!templatePath.isEmpty()) {
        core::Frame* frame = core::TheFrame();
        if (frame)
            frame->SetToolbarTimer(false);
        // In the dialog phase the left side is already true, so MergeLetters is not called and the
        // tab still gets its path.
        merged = DialogPhase ||
                 Files_And_Stuff::MergeLetters(**database, *records, id, progressBar(), templatePath, output,
                                               cmdCancel, true, &lstDebtors) != MergeOutcome::Failed;
        if (merged)
            tab->SetTag(output);
        if (frame)
            frame->SetToolbarTimer(true);
    }
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
    progressBar().SetValue(0);
    if (!All && merged)
        DoLaunchWord(false);
    // Nothing has been merged in the dialog phase: no letter may be recorded as sent, and the
    // saved ticks must stay for the merge that follows.
    if (merged && !DialogPhase) {
        RecordSent(**database, *records, id);
        ClearSavedTicks(id);
        cmdSelectNone.SetValue(true);
    }
    EnableButtons(true);
    return merged;
}

// Asks for all the file names first and merges afterwards, so the long part runs without save
// dialogs in between. With three tabs of which the second has no ticks, the first loop leaves the
// Tags path, empty, path, and mergeEveryFile then merges the first and the third.
void frmDebtors::cmdOK_Click() {
    if (!acceptsUser())
        return;
    Work work(*this);
    commandRunning_ = true;
    DialogPhase = true;
    for (int n = 1; n <= TabStrip1.Tabs().Count(); ++n) {
        selectTab(TabStrip1.Tabs()(n));
        // The list shows one tab at a time, so each tab's ticks are saved while it is the selected
        // one.
        StoreTabTicks();
        MergeOneTab(true);
    }
    DialogPhase = false;
    mergeEveryFile();
    ThreeD::BusyPointer();
    DoLaunchWord(true);
    ThreeD::DefaultPointer();
    commandRunning_ = false;
    closeAsked_ = true; // the window closes once the command has ended
}

// Merges every tab that has its file; a stop ends the whole command after the tab it was given in.
void frmDebtors::mergeEveryFile() {
    bool stopped = false;
    for (int n = 1; n <= TabStrip1.Tabs().Count(); ++n) {
        ui::Tab& tab = TabStrip1.Tabs()(n);
        if (stopped) {
            tab.SetTag(QString()); // not merged: nothing of it is opened
            continue;
        }
        // MergeTabToFile works on the selected tab, so the selection has to come first.
        tab.SetSelected(true);
        EnableButtons(false);
        if (!tab.Tag().isEmpty())
            MergeTabToFile();
        lstDebtors.SetEnabled(true);
        // Read after the tab's merge, so the tab in which the stop came keeps its outcome. A stop
        // in the first of three tabs empties the Tags of the second and third, and only the first
        // can be opened.
        stopped = cmdCancel.Tag() == StopRequest;
    }
}

void frmDebtors::MergeTabToFile() {
    ThreeD::BusyPointer();
    ui::Tab* tab = TabStrip1.SelectedItem();
    const int16_t id = SelectedTemplateID();
    Step([&] {
        const core::UserDb database;
        Solvanto_Source::SetStatusText(QStringLiteral("Merging Lists..."));
        auto records = openTicked(*database, QStringLiteral("qSaveFields"), id);
        auto action = openTicked(*database, QStringLiteral("qGetOneTemplate"), id);
        const QString templatePath = TemplateRules::ResolveTemplateFile(
            Solvanto_Source::TrimNull(action->Field(core::col::LocationAndName)));
        action->Close();
        const MergeOutcome outcome = Files_And_Stuff::MergeLetters(
            *database, *records, id, progressBar(), templatePath, tab->Tag(), cmdCancel, true, &lstDebtors);
        if (outcome == MergeOutcome::Failed) {
            // DoLaunchWord passes over a tab with an empty Tag, so a failed merge is not opened.
            tab->SetTag(QString());
        } else {
            RecordSent(*database, *records, id);
            ClearSavedTicks(id);
            cmdSelectNone.SetValue(true);
        }
    });
    ThreeD::DefaultPointer();
}

// Opens the output of the selected tab or, with All, of every tab that has one. After a stop the
// user is asked first, and a No leaves before anything is opened.
void frmDebtors::DoLaunchWord(bool All) {
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Attempting to Launch Word Processor"));
    ThreeD::BusyPointer();
    ui::DoEvents();
    if (cmdCancel.Tag() == StopRequest) {
        msg::ShowMessage(QStringLiteral("Do You Wish To See the Results of the Merge?"),
                         ui::vbYesNo | ui::vbQuestion);
        if (core::MsgResult == ui::vbNo) {
            ThreeD::DefaultPointer();
            return;
        }
    }
    const auto open = [this](const ui::Tab& tab) {
        // The Tag only says where the output was to go, so the file itself is looked for too.
        if (!tab.Tag().isEmpty() && QFileInfo(tab.Tag()).isFile())
            Step([&] { WINDOWS::OpenInWordProcessor(tab.Tag(), this); });
    };
    if (!All) {
        if (ui::Tab* tab = TabStrip1.SelectedItem())
            open(*tab);
    } else {
        // While this is set LoadDebtorList returns before it reads anything and StoreTabTicks does
        // nothing, so selecting each tab here neither reloads its list nor overwrites saved ticks.
        MergeAllRunning = true;
        for (int n = 1; n <= TabStrip1.Tabs().Count(); ++n) {
            ui::Tab& tab = TabStrip1.Tabs()(n);
            tab.SetSelected(true);
            open(tab);
        }
        MergeAllRunning = false;
    }
    progressBar().SetValue(0);
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Link to Word Processor"));
}
