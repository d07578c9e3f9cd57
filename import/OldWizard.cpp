/*
 * Opens one small modal dialog with a message and an OK button where the wizard is asked for; the
 * call comes back once the button has unloaded the form.
 */
#include "import/OldWizard.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

namespace {

// Stands in for the step-by-step wizard until that wizard is built.
class OldWizardStandIn : public ui::Form {
public:
    OldWizardStandIn()
        : ui::Form(QStringLiteral("frmImportOld")), lblNotYet(this, QStringLiteral("Not yet available")),
          cmdOK(this, QStringLiteral("&OK")) {
        SetCaption(QStringLiteral("Import Wizard"));
        SetFixedDialog();
        SetWidth(4200);
        SetHeight(1500);
        lblNotYet.Move(120, 120, 3800, 255);
        cmdOK.Move(2640, 600, 1335, 375);
        // As both default and cancel button, OK answers Enter and Esc alike, so either key ends
        // the modal Show.
        cmdOK.SetDefault(true);
        cmdOK.SetCancel(true);
        cmdOK.Click = [this] { Unload(); };
    }

    ui::Label lblNotYet;
    ui::CommandButton cmdOK;
};

} // namespace

namespace Solvanto_Source {

void ShowOldImportWizard() {
    ui::Get<OldWizardStandIn>().Show(ui::vbModal);
}

} // namespace Solvanto_Source
