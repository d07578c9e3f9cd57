#pragma once
// The step-by-step import wizard, which the import window opens by its hidden keys.

namespace Solvanto_Source {

// Shows the step-by-step import wizard modally and returns when it has closed.
void ShowOldImportWizard();

} // namespace Solvanto_Source
