// The layout of the client database: the tab strip fills the window, the page buttons sit below the
// tabs (or in the middle when the tabs are hidden), the chosen page is centred below them, and the
// window never stays smaller than its debt page needs.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/Frame.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include <QTabBar>
#include <cmath>
#include <functional>

namespace {

// Integer division of twips: the dividend is rounded to a whole number (halves to even) first.
double IntDiv(double a, double b) {
    return double(static_cast<int64_t>(std::nearbyint(a)) / static_cast<int64_t>(b));
}

} // namespace

void frmClient::Form_Resize() {
    platform::TrySilently([this] { LayOut(); });
}

void frmClient::LayOut() {
    core::Frame* frame = core::TheFrame();
    if (!frame || frame->ActiveChildName() != Name() || Tag() == QLatin1String("Don't"))
        return;
    // Each step is skipped silently when it fails (a window made too small for its pages), and the
    // later steps go on with what the earlier ones left.
    const auto step = [](const std::function<void()>& f) { platform::TrySilently(f); };
    const double innerWidth = ScaleWidth();
    const double innerHeight = ScaleHeight();
    const int current = PageIndex();
    step([&] { TabStrip1.Move(50, 50, innerWidth - 100, innerHeight - 100); });
    step([&] { Picture1(0).SetVisible(false); });
    step([&] { Picture1(1).SetVisible(false); });
    ui::DoEvents();
    step([&] { Option1(0).SetVisible(false); });
    step([&] { Option1(1).SetVisible(false); });
    ui::DoEvents();
    step([&] { Option1(current).SetValue(true); });
    step([&] { PlacePageButtons(innerWidth, innerHeight); });
    step([&] { PlacePages(innerWidth, innerHeight); });
    step([&] { GrowToPages(); });
    step([&] { Option1(0).SetVisible(true); });
    step([&] { Option1(1).SetVisible(true); });
    step([&] { Option1(current).SetValue(true); });
    step([&] { Picture1(current).SetVisible(true); });
}

void frmClient::PlacePageButtons(double innerWidth, double innerHeight) {
    const double buttons = 2;
    for (int i = 0; i < 2; ++i) {
        ui::OptionButton& button = Option1(i);
        double top = 0;
        if (!TabStrip1.Visible()) {
            top = IntDiv(innerHeight, 15) - IntDiv(button.Height(), 2);
            top = top < 50 ? 50 : top;
        } else {
            const QRect tab = TabStrip1.tabBar()->tabRect(0);
            top = TabStrip1.Top() + ui::toTwips(tab.top()) + ui::toTwips(tab.height()) + 100;
        }
        button.SetTop(top);
        button.SetWidth(IntDiv(innerWidth, buttons + 2));
        button.SetLeft(IntDiv(innerWidth, buttons + 1) * (i + 1) - IntDiv(button.Width(), 2));
    }
}

void frmClient::PlacePages(double innerWidth, double innerHeight) {
    const ui::OptionButton& first = Option1(0);
    for (int i = 0; i < 2; ++i) {
        ui::PictureBox& page = Picture1(i);
        double left = IntDiv(innerWidth, 2) - IntDiv(page.Width(), 2);
        double top = IntDiv(innerHeight - first.Top() + first.Height(), 2) - IntDiv(page.Height(), 2);
        if (top <= first.Top() + first.Height())
            top = first.Top() + first.Height() + 50;
        if (left < TabStrip1.Left() + 20)
            left = TabStrip1.Left() + 20;
        page.Move(left, top);
    }
}

void frmClient::GrowToPages() {
    const ui::PictureBox& page = Picture1(0);
    if (page.Top() + page.Height() > TabStrip1.Top() + TabStrip1.Height())
        TabStrip1.SetHeight(page.Top() + page.Height() + 50);
    if (page.Left() + page.Width() > TabStrip1.Left() + TabStrip1.Width())
        TabStrip1.SetWidth(page.Left() + page.Width() + 50);
    if (TabStrip1.Top() + TabStrip1.Height() > ScaleHeight())
        SetHeight(TabStrip1.Height() + TabStrip1.Top() + (Height() - ScaleHeight()) + 50);
    if (TabStrip1.Left() + TabStrip1.Width() > ScaleWidth())
        SetWidth(TabStrip1.Width() + TabStrip1.Left() + (Width() - ScaleWidth()) + 50);
}
