/*
 * Builds a fixed-size warning window, gives it its text and centres it on load, and closes it on
 * OK. The tick is stored as soon as it is clicked, and cmdEdit_Click reads that setting before
 * deciding whether to show the window.
 */
#include "templates/frmWordWarning.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "platform/ui/Twips.h"

frmWordWarning::frmWordWarning()
    : Form(QStringLiteral("frmWordWarning")), Label1(this), cmdOK(this, QStringLiteral("&OK")),
      Check1(this, QStringLiteral("Don't &Show Me Again")), Command1(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Warning!"));
    SetFixedDialog();
    setFixedSize(ui::toPx(5400), ui::toPx(1980));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    Label1.SetFont(font);
    Label1.SetWordWrap(true);
    Label1.Move(120, 120, 5160, 1095);
    Check1.Move(120, 1440, 2535, 315);
    cmdOK.Move(4080, 1380, 1200, 375);
    Command1.Move(2760, 1380, 1200, 375);
    Command1.SetVisible(false);
    cmdOK.SetDefault(true);
    Command1.SetCancel(true);
    cmdOK.Click = [this] { cmdOK_Click(); };
    Check1.Click = [this] { Check1_Click(); };
}

void frmWordWarning::Form_Load() {
    Label1.SetCaption(
        QStringLiteral("Warning, The Selected Template is a ReadOnly Default Template and Cannot be "
                       "Modified!\r\nPlease Save the File To Enable Editing"));
    ThreeD::CenterOnScreen(*this);
}

void frmWordWarning::Form_Activate() {
    // The caller sets the busy pointer before showing this window, so the normal one is restored
    // while the user reads.
    ThreeD::DefaultPointer();
}

void frmWordWarning::cmdOK_Click() {
    Unload();
}

// Stored inverted: a tick (1) writes "0", which turns the warning off; clearing it writes "-1".
void frmWordWarning::Check1_Click() {
    Registry::SaveSetting(QStringLiteral("TemplateWarning"),
                          Check1.Value() == 1 ? QStringLiteral("0") : QStringLiteral("-1"));
}
