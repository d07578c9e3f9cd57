#include "core/frmSplash.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/TextBox.h"
#include <cmath>

namespace {
constexpr double TitleMargin = 500; // twips the title keeps free within the frame
constexpr double LogoGap = 120;     // twips between the logo and the title below it
constexpr uint32_t DarkBlue = 0x00C00000;
constexpr uint32_t LightOrange = 0x00C0E0FF;
} // namespace

frmSplash::frmSplash()
    : Form(QStringLiteral("frmSplash")), Frame1(this), lblProductName(Frame1.container()),
      Label1(Frame1.container()), lblVersion(Frame1.container()), imgLogo(Frame1.container()) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    SetGrowsTexts(false); // the title is fitted by the splash's own rule, and the labels below follow it
    SetWidth(7380);
    SetHeight(4980);
    Frame1.Move(150, 60, 7080, 4770);

    lblProductName.SetFont(QFont(QStringLiteral("Arial")));
    lblProductName.SetFontSize(32.25);
    lblProductName.SetFontBold(true);
    lblProductName.SetAutoSize(true);

    Label1.Move(1200, 2280, 4680, 420);
    Label1.SetBorderStyle(1);
    Label1.SetAlignment(ui::vbCenter);
    Label1.SetFont(QFont(QStringLiteral("Comic Sans MS")));
    Label1.SetFontSize(12);
    Label1.SetFontBold(true);
    Label1.SetFontItalic(true);
    Label1.SetForeColor(DarkBlue);
    Label1.SetBackColor(LightOrange);

    lblVersion.Move(1200, 2820);
    lblVersion.SetFont(QFont(QStringLiteral("Arial")));
    lblVersion.SetFontSize(12);
    lblVersion.SetFontBold(true);
    lblVersion.SetAlignment(ui::vbRightJustify);
    lblVersion.SetAutoSize(true);

    imgLogo.Move(120, 300);
    imgLogo.SetBorderStyle(1);
}

void frmSplash::Form_Load() {
    using platform::Step;
    Step([this] {
        lblVersion.SetCaption(QStringLiteral("Version %1.%2")
                                  .arg(Solvanto_Source::VersionMajor)
                                  .arg(Solvanto_Source::VersionMinor));
    });
    Step([this] { lblProductName.SetCaption(core::AppTitle); });
    Step([this] { FitTitle(); });
    Step([this] { PlaceAroundTitle(); });
    Step([this] { imgLogo.LoadFile(core::AppPath + QStringLiteral("UserLogo.bmp")); });
    Step([this] { lblVersion.SetLeft(Label1.Left() + Label1.Width() - lblVersion.Width()); });
    Step([this] { ClearTheLogo(); });
    Step([this] { Label1.SetCaption(QStringLiteral("Single User Version")); });
    Step([this] { ThreeD::CenterOnScreen(*this); });
    Step([this] { setWindowFlag(Qt::WindowStaysOnTopHint, true); });
}

// A title too wide for the frame loses a point of font size at a time until it fits.
void frmSplash::FitTitle() {
    while (lblProductName.Width() + TitleMargin > Frame1.Width() && lblProductName.FontSize() > 1) {
        lblProductName.SetFontSize(lblProductName.FontSize() - 1);
        lblProductName.SetAutoSize(true); // refits the label to its new font
    }
    const long frameWidth = std::lround(Frame1.Width());
    const long titleWidth = std::lround(lblProductName.Width());
    lblProductName.SetLeft(double(frameWidth / 2 - titleWidth / 2));
    lblProductName.SetTop(Label1.Top() - lblProductName.Height());
}

// The edition label spans the title, the logo lines up with them.
void frmSplash::PlaceAroundTitle() {
    Label1.SetWidth(lblProductName.Width());
    Label1.SetLeft(lblProductName.Left());
    imgLogo.SetLeft(Label1.Left());
}

// The title block stands below the logo: a logo taller than the classic one would cover the title.
// Moved as one, the title, the edition and the version keep their places to each other.
void frmSplash::ClearTheLogo() {
    const double logoBottom = imgLogo.Top() + imgLogo.Height();
    const double shift = logoBottom + LogoGap - lblProductName.Top();
    if (imgLogo.Picture().isNull() || shift <= 0)
        return;
    for (ui::Label* label : {&lblProductName, &Label1, &lblVersion})
        label->SetTop(label->Top() + shift);
}

void frmSplash::Form_Activate() {
    ThreeD::BusyPointer();
    ui::DoEvents();
}

void frmSplash::Form_Unload(int& /*cancel*/) {
    Solvanto_Source::HideForm(*this);
    ThreeD::DefaultPointer();
}

namespace Solvanto_Source {
void UnloadSplash() {
    ui::Unload<frmSplash>();
}
} // namespace Solvanto_Source
