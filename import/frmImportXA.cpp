// The company-file import window: the questions at load, the file choice, the options.
#include "import/frmImportXA.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "import/SampleData.h"
#include "import/frmImportOptions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <QFileInfo>

using platform::TrySilently;

frmImportXA::frmImportXA()
    : ui::Form(QStringLiteral("frmImportXA")), Label1(this, QStringLiteral("Xantala Filename")),
      txtFileName(this), cmdStart(this, QStringLiteral("...")), cmdGo(this, QStringLiteral("&Start")),
      cmdOptions(this, QStringLiteral("&Options")), cmdCancel(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Xantala Import Wizard"));
    SetFixedDialog();
    SetWidth(4530);
    SetHeight(1800);
    Label1.Move(120, 180, 1545, 195);
    Label1.SetAutoSize(true);
    Label1.SetBackStyle(0);
    txtFileName.Move(60, 420, 3855, 285);
    cmdStart.Move(3960, 465, 375, 255);
    cmdStart.SetToolTipText(QStringLiteral("Select a Xantala File to Import"));
    cmdGo.Move(60, 900, 1400, 375);
    cmdGo.SetDefault(true);
    // Start stays disabled until txtFileName_Change finds that the text names an existing file.
    cmdGo.SetEnabled(false);
    cmdOptions.Move(1500, 900, 1395, 375);
    cmdCancel.Move(2940, 900, 1400, 375);
    cmdCancel.SetCancel(true);
    cmdStart.Click = [this] { cmdStart_Click(); };
    txtFileName.DblClick = [this] { cmdStart_Click(); };
    txtFileName.Change = [this] { txtFileName_Change(); };
    cmdOptions.Click = [this] { cmdOptions_Click(); };
    cmdGo.Click = [this] { DoXaImport(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmImportXA::Form_Load() {
    formLoaded_ = true;
    ThreeD::CenterOnScreen(*this);
    // A false answer closes the window while it is still loading. Form_Unload clears formLoaded_,
    // so that a later activation returns before it opens the file dialog.
    if (!Solvanto_Source::OfferSampleRemovalAndBackup())
        Unload();
}

void frmImportXA::Form_Activate() {
    ui::DoEvents();
    if (!formLoaded_ || HasBeen)
        return;
    // Set before DoEvents and the dialog, so that another activation while they run does not open
    // a second dialog.
    HasBeen = true;
    ui::DoEvents();
    if (txtFileName.Text().isEmpty())
        cmdStart_Click();
}

void frmImportXA::cmdStart_Click() {
    ui::DoEvents();
    ui::CommonDialog& dialog = Solvanto_Source::FrameFileDialog();
    try {
        // Makes Cancel arrive as a DialogCancelled error, which the handler below tells apart from
        // real failures.
        dialog.CancelError = true;
        dialog.DialogTitle = QStringLiteral("Select Xantala Data File...");
        dialog.Filter = QStringLiteral("Xantala Data|*.xaw|All Files|*.*");
        // Worked out from the file name the frame's dialog still holds, so this must come before
        // FileName is overwritten below.
        dialog.InitDir =
            dialog.FileName.isEmpty() ? core::AppPath : WINDOWS::GetFilePath(dialog.FileName, false);
        dialog.Flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
        dialog.FileName = txtFileName.Text();
        dialog.ShowOpen();
        txtFileName.SetText(dialog.FileName);
    } catch (const platform::Error& e) {
        // Cancel closes the window only while no file has been named; with a path in the box the
        // window stays as it was.
        if (e.number != platform::err::DialogCancelled)
            msg::ReportError(e);
        else if (txtFileName.Text().isEmpty())
            Unload();
    }
    ThreeD::DefaultPointer();
}

void frmImportXA::txtFileName_Change() {
    const QString path = txtFileName.Text();
    // An empty text, a folder or a path only half typed keeps Start disabled, since isFile needs
    // an existing file.
    cmdGo.SetEnabled(!path.isEmpty() && QFileInfo(path).isFile());
}

void frmImportXA::cmdOptions_Click() {
    TrySilently([this] {
        frmImportOptions& options = ui::Get<frmImportOptions>();
        // Cuts the form down to the policy buttons, OK and Cancel. The preview begins at 1800 and
        // falls below the edge; the width comes to 4260 + 1035 + 300 = 5595, which leaves out the
        // header box at 5760 and the start row at 7020.
        options.SetHeight(2055);
        options.SetWidth(options.cmdOK.Left() + options.cmdOK.Width() + 300);
        options.Show(ui::vbModal);
    });
}

void frmImportXA::cmdCancel_Click() {
    Unload();
}

void frmImportXA::enableAll(bool enabled) {
    // Each control is set in its own guarded call, so one that fails does not leave the others
    // unchanged. Cancel is included.
    for (ui::Control* c : ui::ControlsIn(this))
        TrySilently([&] { c->SetEnabled(enabled); });
}

void frmImportXA::Form_Unload(int& /*cancel*/) {
    // Both flags go back to their first state, so that the next load and activation run in full if
    // this object is used again.
    formLoaded_ = false;
    HasBeen = false;
    ThreeD::BusyPointer();
    TrySilently([this] { Solvanto_Source::HideForm(*this); });
    TrySilently([] {
        if (core::Frame* frame = core::TheFrame())
            frame->ShowStartWindow(false);
    });
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}
