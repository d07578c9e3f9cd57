/*
 * Answers the requests that core makes through core::Windows by fetching the window concerned with
 * ui::Get and then showing it, setting its controls or handing out references to it. One
 * FrameWindows object serves the whole program and is installed during static initialisation,
 * before main runs. The start-up choice goes through a table from window names to openers, which
 * both StartWindowNamed and the StartWindow override use.
 */
#include "frame/Windows.h"
#include "clients/frmClient.h"
#include "clients/frmCorrectNameFields.h"
#include "core/ListRecord.h"
#include "core/Windows.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/frmMain.h"
#include "graphs/frmGraphs.h"
#include "import/ImportSource.h"
#include "legacy_import_export/frmImportOld.h"
#include "platform/runtime/Value.h"
#include "templates/frmTemplateSetup.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include "tracker/frmWP.h"
#include <map>

std::function<ui::Form&()> StartWindowNamed(const QString& name) {
    // The table holds functions rather than windows, so looking up a name does not call ui::Get;
    // that happens only when the opener is called. Names match exactly, case included: "frmGraphs"
    // is found, "frmgraphs" is not.
    static const std::map<QString, std::function<ui::Form&()>> windows = {
        {"frmMain", []() -> ui::Form& { return ui::Get<frmMain>(); }},
        {"frmSelectTemplates", []() -> ui::Form& { return ui::Get<frmSelectTemplates>(); }},
        {"frmDebtors", []() -> ui::Form& { return ui::Get<frmDebtors>(); }},
        {"frmGraphs", []() -> ui::Form& { return ui::Get<frmGraphs>(); }},
        {"frmClient", []() -> ui::Form& { return ui::Get<frmClient>(); }},
        {"frmExplorerStyle", []() -> ui::Form& { return ui::Get<frmExplorerStyle>(); }},
    };
    const auto window = windows.find(name);
    return window == windows.end() ? nullptr : window->second;
}

namespace {

class FrameWindows final : public core::Windows {
public:
    void ShowOldImportWizard() override { ui::Get<frmImportOld>().Show(ui::vbModal); }

    QString PickSourceTable(const QString& path, ui::Form& caller) override {
        // The namespace qualifier is needed: the bare name would find this member and call it
        // again without end.
        return Solvanto_Source::PickSourceTable(path, caller);
    }

    void CorrectNameFields() override { ui::Get<frmCorrectNameFields>().Show(ui::vbModal); }

    void ShowContactDebt(const QString& contactID, const QString& debtID) override {
        ui::Get<frmClient>().ShowContactDebt(contactID, debtID);
    }

    void ShowContact(int32_t contactID) override {
        frmClient& client = ui::Get<frmClient>();
        ui::ComboBox& combo = client.cboClient(0);
        // The client is chosen by the identifier stored with its entry, not by its position in the
        // list, and before the window is shown.
        combo.SetListIndex(Solvanto_Source::FindItemData(combo, platform::Value(contactID)));
        client.Show();
        client.ZOrder();
    }

    void ListPeopleInClientDatabase() override { ui::Get<frmClient>().Option1(1).SetValue(true); }

    core::EditorWindow Editor() override {
        frmWP& wp = ui::Get<frmWP>();
        return {wp, wp.Toc1, wp.Toc2};
    }

    void SetUpTemplates(int group) override {
        // A group outside the list, such as -1, leaves the present choice alone, and the dialog
        // still opens.
        frmTemplateSetup& setup = ui::Get<frmTemplateSetup>();
        // The choice of templates and the set-up list the groups in the same order.
        if (group >= 0 && group < setup.cboIdentifiers.ListCount())
            setup.cboIdentifiers.SetListIndex(group);
        setup.Show(ui::vbModal);
    }

    void ConfirmTemplateChoice() override { ui::Get<frmSelectTemplates>().cmdOK.Press(); }

    void SetUpGraphs() override { ui::Get<frmGraphSetup>().Show(ui::vbModal); }

    ui::Form* StartWindow(const QString& name) override {
        const auto open = StartWindowNamed(name);
        // An unknown name gives an empty opener, and calling that would throw
        // std::bad_function_call, hence the test.
        return open ? &open() : nullptr;
    }
};

FrameWindows frameWindows;

} // namespace

// The frame's library lists this symbol as undefined on every link that uses it, so the installation
// below is linked into every program and test, whichever of the frame's files they reference.
extern "C" {
// A const at namespace scope is otherwise local to its file; this declaration gives the symbol
// external linkage, so the linker can look for it.
extern const bool solvanto_frame_windows;
// The comma expression runs the installation for its effect and yields true. Core receives the
// object's address, so frameWindows must have static lifetime.
const bool solvanto_frame_windows = (core::InstallWindows(&frameWindows), true);
}
