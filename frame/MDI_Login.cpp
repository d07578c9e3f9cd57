#include "core/frmLogin.h"
#include "frame/MDI.h"

// A failed start-up check unloads the frame first, so its unload saves the view and tidies up, and
// then ends the program.
bool MDI::DoLogin(const QString& Mode) {
    return Solvanto_Source::RunLogin(Mode, [this] {
        Unload();
        platform::EndProgram(0);
    });
}
