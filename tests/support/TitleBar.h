#pragma once
// What a window asks of the window manager for its title bar, in words: its kind, the hints it gives
// (a customised set, or the platform's own), its buttons, and whether the user may resize it. A dialog
// with only a close button reads "dialog customised title close fixed".
#include <QStringList>
#include <QWidget>
#include <utility>

namespace testsupport {

inline QString TitleBar(const QWidget& window) {
    const Qt::WindowFlags flags = window.windowFlags();
    QStringList words{window.windowType() == Qt::Dialog   ? "dialog"
                      : window.windowType() == Qt::Window ? "window"
                                                          : "other"};
    const std::pair<Qt::WindowType, const char*> hints[] = {
        {Qt::CustomizeWindowHint, "customised"},    {Qt::WindowTitleHint, "title"},
        {Qt::WindowContextHelpButtonHint, "help"},  {Qt::WindowMinimizeButtonHint, "minimise"},
        {Qt::WindowMaximizeButtonHint, "maximise"}, {Qt::WindowCloseButtonHint, "close"},
    };
    for (const auto& [hint, word] : hints)
        if (flags.testFlag(hint))
            words << word;
    words << (window.minimumSize() == window.maximumSize() ? "fixed" : "resizable");
    return words.join(' ');
}

} // namespace testsupport
