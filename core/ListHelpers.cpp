/*
 * Completes a combo box's typed text from its list and counts selected entries, telling list views
 * from list boxes by a run-time type check.
 */
#include "core/ListHelpers.h"
#include "platform/runtime/Error.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"

namespace WINDOWS {

void ComboAutoComplete(ui::ComboBox& combo, bool SelectEntry) {
    platform::TrySilently([&] {
        const int found = combo.FindString(combo.Text());
        if (found < 0)
            return;
        if (SelectEntry) {
            combo.SetListIndex(found);
            return;
        }
        // The caret is read before the text is replaced, since it marks where the typing ended.
        // With "Sm" typed and "Smith" found, the caret stays at 2 and the last 3 characters are
        // selected, so the next key overwrites them.
        const int caret = combo.SelStart();
        combo.SetText(combo.List(found));
        combo.SetSelStart(caret);
        combo.SetSelLength(int(combo.Text().size()) - caret);
    });
}

int16_t CountSelected(const ui::Control& control) {
    if (const auto* view = dynamic_cast<const ui::ListView*>(&control)) {
        int16_t n = 0;
        for (int i = 1; i <= view->ListItems().Count(); ++i)
            n += view->ListItems()(i).Selected() ? 1 : 0;
        return n;
    }
    if (const auto* list = dynamic_cast<const ui::ListBox*>(&control))
        return int16_t(list->SelCount());
    return 0;
}

} // namespace WINDOWS
