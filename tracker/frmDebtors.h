#pragma once
// The second screen of the debt tracker: one tab per chosen action (Action mode) or per default age
// band (Time mode), the check list of the unpaid debts of the selected tab, and the commands that merge
// the ticked debtors' letters and record them as sent.
//
// One thread runs everything, and loads and merges let other events through. While the window is not
// idle (a list load or a command runs) the user's tab clicks, list double-clicks, popup, status-bar
// commands and mode switch are ignored, the reload timer waits, and a request to close waits until the
// work has ended (during a merge it also asks the merge to stop).
#include "platform/runtime/Value.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Timer.h"
#include <cstdint>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

class frmDebtors : public ui::Form {
public:
    frmDebtors();

    ui::TabStrip TabStrip1;
    ui::ListBox lstDebtors;
    ui::PictureBox Picture1; // the cover laid over the list while it is filled
    ui::CommandButton cmdMergeOne;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdSelectAll;
    ui::CommandButton cmdSelectNone;
    ui::OptionButton OptRange0; // "&Action"
    ui::OptionButton OptRange1; // "&Time"
    ui::CommandButton cmdBack;
    ui::CommandButton cmdTemplateSetup; // never shown: its Enabled is the idle flag
    ui::CommandButton cmdCancel;        // its tag "Stop" asks a running merge to stop
    ui::CheckBox Check1;                // never shown: 1 while the empty tabs are hidden
    ui::StatusBar StatusBar1;
    ui::Timer Timer1; // reloads the selected tab's list half a second after the ticks were stored

    ui::OptionButton& OptRange(int index) { return index == 0 ? OptRange0 : OptRange1; }

    bool MergeAllRunning = false;
    bool DialogPhase = false;
    bool Activated = false;
    bool ListBusy = false;

    // Tabs and lists.
    void BuildTabs();
    void LoadDebtorList();
    // Letters sent and saved ticks.
    void RecordSent(db::Database& database, db::Recordset& records, int16_t TemplateID);
    void ClearSavedTicks(int16_t TemplateID);
    void StoreTabTicks();
    // Merge commands.
    void cmdMergeOne_Click();
    void cmdOK_Click();
    // False when no document was merged for the tab.
    bool MergeOneTab(bool All);
    void MergeTabToFile();
    void DoLaunchWord(bool All);
    // The window.
    void EnableButtons(bool Enabled);
    void HideEmptyTabs();
    void ShowDebtInClient();
    void SwapDebtDates(bool Backup);
    bool Idle() const { return cmdTemplateSetup.Enabled(); }
    bool ActionMode() const { return OptRange0.Value(); }
    // The selected tab's template ID (its key without the leading "A"); 0 without a tab.
    int16_t SelectedTemplateID() const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(int& cancel, int mode) override;
    void Form_Unload(int& cancel) override;

private:
    // Counts a load or command as under way; when the last one ends, a close that was asked for
    // meanwhile goes ahead.
    class Work {
    public:
        explicit Work(frmDebtors& window) : window_(window) { ++window_.working_; }
        ~Work() {
            if (--window_.working_ == 0)
                window_.workEnded();
        }
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

    private:
        frmDebtors& window_;
    };

    void wire();
    void layOut();
    // No load, tick store or command is under way (the idle flag alone stays False without tabs).
    bool acceptsUser() const { return working_ == 0 && !ListBusy; }
    void cmdBack_Click();
    void cmdCancel_Click();
    void tickEvery(bool ticked);
    void OptRange_Click();
    void StatusBar1_PanelDblClick(ui::StatusPanel& Panel);
    void lstDebtors_ItemCheck();
    void lstDebtors_MouseDown(int Button);
    void Timer1_Timer();
    void TabStrip1_BeforeClick(int& Cancel);
    // Stores the ticks of the tab being left and selects the tab, as the user's click would.
    void selectTab(ui::Tab& tab);
    std::optional<platform::Currency> fillList(db::Database& database, const QString& listQuery,
                                               const QString& tabID);
    void showTotal(db::Database& database, const QString& listQuery, const QString& tabID,
                   const std::optional<platform::Currency>& listed);
    QString listQueryOf(db::Database& database, const QString& tabID);
    QString templateFileOf(db::Database& database, int16_t templateID);
    void mergeEveryFile();
    void workEnded();
    // The frame's progress bar, or one of the window's own when there is no frame.
    ui::ProgressBar& progressBar();

    int working_ = 0;             // nested loads and commands under way
    bool commandRunning_ = false; // a merge command keeps the buttons disabled until it ends
    bool closeAsked_ = false;
    bool frameCloseAsked_ = false;
    bool datesSwapped_ = false;
    ui::ProgressBar* spareBar_ = nullptr;
};
