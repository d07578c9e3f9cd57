#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QApplication>
#include <QPalette>

namespace ui {

namespace {

// The palette role that stands in for each system colour index of the old platform.
QPalette::ColorRole systemRole(uint32_t index) {
    switch (index) {
    case 5: // window
        return QPalette::Base;
    case 6:  // window frame
    case 12: // application workspace
    case 16: // button shadow
        return QPalette::Dark;
    case 7: // menu text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 2:  // active caption
    case 13: // highlight
        return QPalette::Highlight;
    case 9:  // caption text
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 0:  // scroll bar
    case 15: // button face
        return QPalette::Button;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // 3D highlight
        return QPalette::Light;
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 22: // 3D light
        return QPalette::Midlight;
    case 23: // tooltip text
        return QPalette::ToolTipText;
    case 24: // tooltip background
        return QPalette::ToolTipBase;
    default:
        return QPalette::Window;
    }
}

} // namespace

QColor ColorFromOle(uint32_t ole) {
    const uint32_t high = ole >> 24;
    if (high == 0x80) {
        const uint32_t index = ole & 0xFFFFFF;
        if (index > 30)
            RaiseControlError(ctlerr::InvalidPropertyValue);
        if (index == 17) // grey text
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return QApplication::palette().color(QPalette::Active, systemRole(index));
    }
    if (high != 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    return QColor(int(ole & 0xFF), int(ole >> 8 & 0xFF), int(ole >> 16 & 0xFF));
}

} // namespace ui
