#pragma once
// What the parts of the template set-up window share: the frame's popup menus of the window, found by
// name on the frame's menu bar.
#include <QString>

namespace ui {
class Menu;
}

namespace templates_setup {

// The frame's top-level (popup) menu of this name, or nullptr without a frame.
ui::Menu* FramePopup(const QString& name);
// The entry of the popup with this name, or nullptr.
ui::Menu* EntryOf(ui::Menu& popup, const QString& name);

} // namespace templates_setup
