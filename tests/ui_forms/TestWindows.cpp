/*
 * Supplies the event log, the behaviour table and the window bodies shared by the form tests.
 * Probe events append to Events and look up their own window's name in Behaviours, so a test sets
 * a behaviour, loads the window and then reads the log. Both are process-wide, which is why the
 * fixture's TearDown empties them.
 */
#include "tests/ui_forms/TestWindows.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "platform/ui/Pointer.h"

namespace uitest {

QStringList& Events() {
    static QStringList events;
    return events;
}

QMap<QString, Behaviour>& Behaviours() {
    static QMap<QString, Behaviour> behaviours;
    return behaviours;
}

void Probe::Form_Load() {
    ++loads;
    Events() << Name() + ":Load";
    // value() gives a default Behaviour for a name nobody set and, unlike operator[], adds no
    // entry.
    if (Behaviours().value(Name()).keepsPlacement)
        WINDOWS::SaveRestoreFormPosition(*this, false);
    if (Behaviours().value(Name()).unloadInLoad)
        Unload();
}

void Probe::Form_QueryUnload(int& cancel, int mode) {
    Events() << QStringLiteral("%1:QueryUnload%2").arg(Name()).arg(mode);
    cancel = Behaviours().value(Name()).refuseQuery;
}

void Probe::Form_Unload(int& cancel) {
    Events() << Name() + ":Unload";
    if (Behaviours().value(Name()).keepsPlacement)
        WINDOWS::SaveRestoreFormPosition(*this, true);
    cancel = Behaviours().value(Name()).refuseUnload;
}

frmDialog::frmDialog() : Probe("frmDialog", Kind::TopLevel), txtName(this), cmdOK(this) {
    cmdOK.Click = [this] {
        // Copied before Unload, so the tag is already set when the unload events run.
        SetTag(txtName.Text());
        Unload();
    };
}

TestFrame::TestFrame() : MdiFrame("MDI"), StatusBar1(MainWindow()) {
    StatusBar1.Add("DOING");
}

TestFrame& ShowFrame() {
    auto& frame = ui::Get<TestFrame>();
    frame.Show();
    return frame;
}

void UiTest::TearDown() {
    // The windows go first, so whatever they still log on the way out is cleared with the rest.
    ui::DestroyAllForms();
    Events().clear();
    Behaviours().clear();
    ui::SetMousePointer(ui::vbDefault);
    core::AppTitle = QStringLiteral("Kavo Solvanto");
    core::MsgResult = 0;
    testsupport::TestEnv::TearDown();
}

} // namespace uitest
