#pragma once
// What a frame really paints at its top, read from its pixels: where its caption's text stands and where
// its border's top line runs. Controls inside a frame are placed from the frame's outer top-left corner,
// so these are what a control in the frame's first row must stay below.
#include <QRect>
#include <string>

class QWidget;

namespace ui {
class Frame;
}

namespace testsupport {

struct FrameTop {
    QRect caption;   // what the caption paints (its text and the break in the line behind it), in the
                     // frame's coordinates; empty for none
    int border = -1; // the first row of the border's top line, away from the caption; -1 when none shows
};

// Paints the frame alone (without the controls it holds), with its caption and for a moment without,
// and reads its caption and top line.
FrameTop PaintedTop(ui::Frame& frame);

// What is wrong with `child` (a control placed on the frame): it reaches into the caption's text or
// onto the border's top line, or out of the frame at its left, top or bottom. Empty when it sits below
// them, inside the frame.
std::string MisplacedInFrame(ui::Frame& frame, const QWidget* child);

} // namespace testsupport
