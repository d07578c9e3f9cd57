/*
 * Lets the user pick one entry of a list the caller has filled, and passes the answer back as text
 * in the tag of the window `ReplyTo`. OK and a double click answer with the entry's item data,
 * Cancel with "-2", and both then unload the window. Size and position are saved on unload.
 */
#include "import/frmMultiClients.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"

using platform::TrySilently;

frmMultiClients::frmMultiClients()
    : ui::Form(QStringLiteral("frmMultiClients")),
      Label1(this, QStringLiteral("Multiple clients exist in company, please select the person to assign the "
                                  "debt to.")),
      List1(this), Command1(this, QStringLiteral("&OK")), Command2(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Multiple Clients Exist in Company"));
    SetWidth(4680);
    SetHeight(3195);
    Label1.Move(60, 60, 4395, 600);
    Label1.SetAlignment(2);
    Label1.SetWordWrap(true);
    Label1.SetBackStyle(0);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    Label1.SetFont(bold);
    List1.Move(120, 720, 2235, 2340);
    List1.SetToolTipText(QStringLiteral("Select the person to place the debt into"));
    Command1.Move(2760, 720, 1575, 435);
    Command2.Move(2760, 1260, 1575, 435);
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    // A double click presses OK, so both ways of choosing run through Command1_Click.
    List1.DblClick = [this] { Command1.Press(); };
    List1.MouseMove = [this](int, int, float, float) { Solvanto_Source::SetStatusText(List1.ToolTipText()); };
}

void frmMultiClients::Form_Load() {
    WINDOWS::SaveRestoreFormPosition(*this, false);
}

void frmMultiClients::Form_Activate() {
    TrySilently([this] {
        // A list index below 0 means no entry is current; the first is then preselected so that OK
        // has an answer to send.
        if (List1.ListIndex() < 0 && List1.ListCount() > 0)
            List1.SetListIndex(0);
    });
    ThreeD::DefaultPointer();
}

// The order matters: the list is sized first, OK is centred in the space right of it, and the
// label and Cancel then follow OK. With w = 4500 and the list at 120, the list ends at 2370, OK is
// 1500 wide and its left is 2370 + (1065 - 750) = 2685.
void frmMultiClients::Form_Resize() {
    const int w = int(ScaleWidth());
    TrySilently([&] { List1.SetWidth(w / 2); });
    TrySilently([&] { Command1.SetWidth(w / 3); });
    TrySilently([&] {
        const int right = int(List1.Left() + List1.Width());
        Command1.SetLeft(right + ((w - right) / 2 - int(Command1.Width()) / 2));
    });
    TrySilently([&] { Label1.SetWidth(Command1.Left() + Command1.Width()); });
    TrySilently([&] { Command2.Move(Command1.Left(), Command2.Top(), Command1.Width()); });
}

void frmMultiClients::reply(const QString& answer) {
    if (ReplyTo)
        ReplyTo->SetTag(answer);
}

// With no entry current the window closes and the tag of `ReplyTo` keeps what it held before.
void frmMultiClients::Command1_Click() {
    if (List1.ListIndex() >= 0)
        reply(QString::number(List1.ItemData(List1.ListIndex())));
    Unload();
}

void frmMultiClients::Command2_Click() {
    reply(QStringLiteral("-2"));
    Unload();
}

void frmMultiClients::Form_Unload(int& /*cancel*/) {
    for (const auto& [key, value] : {std::pair{"Top", Top()}, std::pair{"Left", Left()},
                                     std::pair{"Width", Width()}, std::pair{"Height", Height()}})
        TrySilently(
            [&] { Registry::SaveSetting(Name() + QLatin1String(key), QString::number(qRound64(value))); });
    ThreeD::BusyPointer();
}
