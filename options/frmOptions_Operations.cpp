// The "Operations" frame and the reset of the letters sent: they act at once, whatever the dialog's
// own buttons do afterwards.
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/Windows.h"
#include "options/frmOptions.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include <QApplication>

namespace {

// The frame's removal commands, which ask for the typed phrase first and then reload the client
// database and the explorer where they are open. Their menu entries show only while the client database
// is the active window, so the command is run whether or not its entry is on the menu.
void RunFrameCommand(core::FrameMenu which) {
    core::Frame* frame = core::TheFrame();
    if (!frame)
        return;
    const std::function<void()>& command = frame->MenuItem(which).Click;
    assert(command && "a removal entry without its command");
    if (command)
        command();
}

} // namespace

void frmOptions::OptOperation_Click(int /*Index*/) {
    cmdDoOperation.SetEnabled(true);
}

// The choice is cleared afterwards, also when a removal was refused at its phrase.
void frmOptions::cmdDoOperation_Click() {
    cmdDoOperation.SetEnabled(false);
    ThreeD::BusyPointer();
    for (size_t i = 0; i < OptOperation.size(); ++i) {
        if (!OptOperation[i]->Value())
            continue;
        runOperation(int(i));
        OptOperation[i]->SetValue(false);
    }
    cmdDoOperation.SetEnabled(false);
    ThreeD::DefaultPointer();
}

void frmOptions::runOperation(int index) {
    ui::ProgressBar* bar = core::FrameProgressBar();
    switch (index) {
    case 0:
        core::TheWindows().CorrectNameFields();
        break;
    case 1:
        RunFrameCommand(core::FrameMenu::OptionsKillAll);
        break;
    case 2:
        Solvanto_Source::PurgeContacts(QStringLiteral("No Debts"), bar);
        break;
    case 3:
        Solvanto_Source::PurgeContacts(QStringLiteral("Paid Debts"), bar);
        break;
    case 4:
        RunFrameCommand(core::FrameMenu::OptionsKillAllDebts);
        break;
    case 5:
        Solvanto_Source::PurgeDebts(QStringLiteral("Paid"), bar);
        break;
    case 6:
        Solvanto_Source::MarkAllDebtsPaid(bar);
        break;
    default:
        assert(false && "an operation without its button");
    }
}

void frmOptions::cmdReset_Click() {
    QApplication::beep();
    msg::ShowMessage(QStringLiteral("Are Sure You Want To Re-Set the Sent Templates?"),
                     ui::vbYesNo + ui::vbQuestion);
    if (core::MsgResult == ui::vbYes)
        Solvanto_Source::ClearSentHistory();
}
