#include "tracker/frmWP.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include <QStringList>
#include <cmath>

namespace {

constexpr int SliderMax = 100; // pixels of margin
constexpr int Border = 100;    // twips around the single editor

// The margin setting a slider gives, in whole twips.
int SliderTwips(const ui::Slider& s) {
    return static_cast<int>(std::lround(s.Value() * double(ui::TwipsPerPixel)));
}

} // namespace

frmWP::frmWP()
    : Form(QStringLiteral("frmWP")), Toc1(this), Toc2(this), Toc3(this), Slider1(this), Slider2(this),
      Slider3(this), Slider4(this) {
    setWindowFlag(Qt::Tool);
    SetCaption(QStringLiteral("Form1"));
    Toc1.SetName(QStringLiteral("Toc1"));
    Toc2.SetName(QStringLiteral("Toc2"));
    Toc3.SetName(QStringLiteral("Toc3"));
    // The template editor is never placed or shown.
    Toc3.SetVisible(false);
    // The margin sliders are never shown either: the viewer shows the document alone, and sliders at
    // their places would lie over it.
    ui::Slider* sliders[] = {&Slider1, &Slider2, &Slider3, &Slider4};
    for (int i = 0; i < 4; ++i) {
        sliders[i]->SetMax(SliderMax);
        sliders[i]->Move(120 + i * 1500, 6000, 1400, 375);
        sliders[i]->SetVisible(false);
        sliders[i]->Change = [this] { Slider_Change(); };
    }
}

void frmWP::Form_Activate() {
    Form_Resize();
    ui::DoEvents();
    wp::TerCommand(Toc1, wp::RepaintCommand);
    Form_Paint();
}

void frmWP::paintEvent(QPaintEvent* e) {
    Form::paintEvent(e);
    ui::Guard([this] { Form_Paint(); });
}

void frmWP::Form_Paint() {
    wp::TerSetMargin(Toc1, static_cast<int>(std::lround(50.0 * ui::TwipsPerPixel)), -1, -1, -1, true);
    wp::TerRepaint(Toc1, true);
    wp::TerRewrap(Toc1);
    wp::TerRepaint(Toc1, true);
}

void frmWP::Form_Resize() {
    if (Toc2.Visible()) {
        platform::TrySilently([this] {
            const long half = std::lround(ScaleWidth()) / 2;
            Toc1.Move(0, 0, double(half), ScaleHeight());
        });
        platform::TrySilently(
            [this] { Toc2.Move(Toc1.Left() + Toc1.Width(), 0, Toc1.Width(), Toc1.Height()); });
    } else {
        platform::TrySilently([this] { Toc1.Move(Border, Border, ScaleWidth() - 2 * Border); });
        platform::TrySilently([this] { Toc1.SetHeight(ScaleHeight() - Toc1.Top() - Border); });
    }
    Form_Paint();
}

void frmWP::Slider_Change() {
    const int s[] = {SliderTwips(Slider1), SliderTwips(Slider2), SliderTwips(Slider3), SliderTwips(Slider4)};
    if (wp::TerSetMargin(Toc1, s[0], -s[1], s[2], s[3], true))
        return;
    QStringList values;
    for (int v : s)
        values << QString::number(v);
    ui::SystemMsgBox(QStringLiteral("Failed With ") + values.join(','), core::AppTitle);
}

// Only the user's close box and the program's own unload are held back while the program runs; without
// a frame the program is ending anyway.
void frmWP::Form_QueryUnload(int& cancel, int mode) {
    if (mode != ui::vbFormControlMenu && mode != ui::vbFormCode)
        return;
    if (!core::TheFrame() || core::TheFrame()->IsEnding())
        return;
    cancel = 1;
    Hide();
}
