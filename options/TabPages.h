#pragma once
// The tabbed pages of the options and properties windows: a picture box per tab, the chosen tab's page
// in view and the others out of sight, and Ctrl+Tab to the next tab wherever the focus is.
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabStrip.h"
#include <array>
#include <memory>

class QEvent;

namespace options {

constexpr double PageLeft = 210;
using Pages = std::array<std::unique_ptr<ui::PictureBox>, 4>;

// Four borderless pages on `parent`, numbered from 0.
Pages MakePages(QWidget* parent);
// The page of the chosen tab comes into view, enabled; the others go out of sight, disabled and hidden.
void ShowChosenPage(const ui::TabStrip& tabs, const Pages& pages);
// A key press of Tab with Ctrl alone (Ctrl+Shift+Tab is not one).
bool IsCtrlTab(const QEvent* e);
// The next tab, and the first after the last.
void SelectNextTab(ui::TabStrip& tabs);

} // namespace options
