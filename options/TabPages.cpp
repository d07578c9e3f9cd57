/*
 * Builds one borderless picture box per options page, shows the one that matches the selected tab
 * and recognises Ctrl+Tab for moving on. SelectNextTab itself changes only the strip's selection;
 * ShowChosenPage brings the pages in line with it.
 */
#include "options/TabPages.h"
#include <QKeyEvent>

namespace options {

namespace {
constexpr double OutOfSight = -20000;
}

Pages MakePages(QWidget* parent) {
    Pages pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = std::make_unique<ui::PictureBox>(parent);
        pages[i]->SetIndex(int(i));
        pages[i]->SetBorderStyle(0);
    }
    return pages;
}

void ShowChosenPage(const ui::TabStrip& tabs, const Pages& pages) {
    const ui::Tab* chosen = tabs.SelectedItem();
    for (size_t i = 0; i < pages.size(); ++i) {
        ui::PictureBox& page = *pages[i];
        // Tabs count from 1 and pages from 0; with no tab selected, every page is hidden.
        const bool shown = chosen && chosen->Index() == int(i) + 1;
        page.SetLeft(shown ? PageLeft : OutOfSight);
        page.SetEnabled(shown);
        page.SetVisible(shown);
    }
}

bool IsCtrlTab(const QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(e);
    return key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier;
}

void SelectNextTab(ui::TabStrip& tabs) {
    if (!tabs.SelectedItem())
        return;
    // With three tabs, 1 leads to 2 and 3 wraps to 1.
    const int next = tabs.SelectedItem()->Index() % tabs.Tabs().Count() + 1;
    tabs.SetSelectedItem(tabs.Tabs()(next));
}

} // namespace options
