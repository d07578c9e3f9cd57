// The frame as the windows were laid out for it: the caption at the top, the border's top line through
// the caption's middle, and controls placed from the frame's outer corner below both.
#include "Host.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "tests/support/FramePaint.h"
#include <memory>

namespace {

class FrameControlTest : public Host {};

// A control of the frame's first row at the offsets the windows use.
struct FirstRow {
    const char* label;
    QString caption;
    int borderStyle;
    double top; // twips from the frame's outer top
    std::function<std::unique_ptr<ui::Control>(QWidget*)> make;
};

std::unique_ptr<ui::Control> aLabel(QWidget* in) {
    return std::make_unique<ui::Label>(in, "Day Begin ");
}
std::unique_ptr<ui::Control> aList(QWidget* in) {
    return std::make_unique<ui::ListBox>(in);
}
std::unique_ptr<ui::Control> anOption(QWidget* in) {
    return std::make_unique<ui::OptionButton>(in, "&Time");
}
std::unique_ptr<ui::Control> aCombo(QWidget* in) {
    return std::make_unique<ui::ComboBox>(in, ui::vbComboDropdownList);
}
std::unique_ptr<ui::Control> aFrame(QWidget* in) {
    return std::make_unique<ui::Frame>(in, "Chart Type");
}

} // namespace

TEST_F(FrameControlTest, FirstRowSitsBelowTheCaptionAndTheTopLine) {
    const FirstRow rows[] = {
        {"label under a caption with a descender", "Action Day Ranges", 1, 240, aLabel},
        {"list close under the caption", "Default Templates", 1, 195, aList},
        {"option a row down", "Cannot Find Company or Person", 1, 210, anOption},
        {"drop-down list", "Identifiers", 1, 240, aCombo},
        {"frame inside a frame", "Graph Options", 1, 180, aFrame},
        {"no caption", QString(), 1, 120, aLabel},
        {"no border", "Graph Based on", 0, 240, anOption},
    };
    for (const FirstRow& row : rows) {
        SCOPED_TRACE(row.label);
        ui::Frame frame(&window, row.caption);
        frame.SetBorderStyle(row.borderStyle);
        frame.Move(120, 120, 3000, 1500);
        const std::unique_ptr<ui::Control> child = row.make(frame.container());
        child->Move(120, row.top, 2000, 315);
        EXPECT_EQ(testsupport::MisplacedInFrame(frame, child->widget()), "");
        const testsupport::FrameTop top = testsupport::PaintedTop(frame);
        EXPECT_EQ(top.caption.isEmpty(), row.caption.isEmpty());
        if (row.borderStyle == 0) {
            EXPECT_EQ(top.border, -1) << "a frame without a border draws no line";
        } else if (!row.caption.isEmpty()) {
            EXPECT_TRUE(top.caption.top() < top.border && top.border < top.caption.bottom())
                << "the top line runs through the caption: caption rows " << top.caption.top() << " to "
                << top.caption.bottom() << ", line " << top.border;
        }
    }
}
