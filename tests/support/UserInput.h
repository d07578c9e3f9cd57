#pragma once
// The user's mouse and keys on a window that is on screen: a click moves the focus as a real one does,
// and a key goes to whatever has the focus, so that shortcuts (Enter, Esc) are found as on screen.
#include "platform/ui/CommandButton.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

// Clicks the button in its window, made the active one (as the click would make it): the button takes
// the focus and runs its Click.
inline void ClickButton(ui::CommandButton& button) {
    QApplication::setActiveWindow(button.widget()->window());
    QTest::mouseClick(button.widget(), Qt::LeftButton);
}

// Types a key where the focus is.
inline void TypeAtFocus(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    QTest::keyClick(focus, key);
}

} // namespace testsupport
