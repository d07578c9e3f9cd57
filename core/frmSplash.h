#pragma once
// The splash window shown while the program starts: the title, the edition, the version and the
// user's logo, on a borderless window above every other.
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class frmSplash : public ui::Form {
    Q_OBJECT
public:
    frmSplash();

    ui::Frame Frame1;
    ui::Label lblProductName;
    ui::Label Label1;
    ui::Label lblVersion;
    ui::Image imgLogo;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

private:
    void FitTitle();
    void ClearTheLogo();
    void PlaceAroundTitle();
};

namespace Solvanto_Source {
// Unloads the splash when it is loaded; nothing otherwise.
void UnloadSplash();
} // namespace Solvanto_Source
