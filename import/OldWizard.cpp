#include "import/OldWizard.h"
#include "legacy_import_export/frmImportOld.h"

namespace Solvanto_Source {

void ShowOldImportWizard() {
    ui::Get<frmImportOld>().Show(ui::vbModal);
}

} // namespace Solvanto_Source
