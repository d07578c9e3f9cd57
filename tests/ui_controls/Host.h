#pragma once
// A shown, active window for the controls under test, so that focus, keys and shortcuts behave as on
// screen; and helpers that act as the user does.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(640, 480);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Gives the widget the focus as a click or Tab would.
    static void focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    QWidget window;
};
