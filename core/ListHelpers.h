#pragma once
// List helpers every window uses: the type-ahead completion of combo boxes and the count of selected
// entries of a list.
#include <cstdint>

namespace ui {
class ComboBox;
class Control;
} // namespace ui

namespace WINDOWS {

// Completes the combo box's text from its list: the first entry (from the top, without regard to
// case) that begins with the text. SelectEntry true chooses that entry (which runs the combo's Click);
// false puts the entry's whole text in the box and selects the part after the caret. Nothing happens
// when no entry matches; failures are skipped silently.
void ComboAutoComplete(ui::ComboBox& combo, bool SelectEntry);

// The number of selected items of a list view, of selected (or ticked) entries of a list box; 0 for
// any other control.
int16_t CountSelected(const ui::Control& control);

} // namespace WINDOWS
