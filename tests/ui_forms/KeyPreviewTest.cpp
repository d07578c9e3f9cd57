#include "platform/ui/KeyPreview.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "tests/ui_forms/TestWindows.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

class KeyPreviewTest : public UiTest {};

// The window sees each key once, before the control with the focus; a key it sets to 0 goes no further.
TEST_F(KeyPreviewTest, TheWindowSeesEveryKeyFirstAndCanSwallowIt) {
    frmDialog& dialog = ui::Get<frmDialog>();
    dialog.Show();
    QApplication::setActiveWindow(&dialog);
    ui::KeyPreview preview(dialog);
    QStringList seen;
    preview.KeyDown = [&](int& KeyCode, int Shift) {
        seen << QStringLiteral("%1/%2/%3").arg(KeyCode).arg(Shift).arg(dialog.txtName.Text());
        if (KeyCode == ui::vbKeyF5)
            KeyCode = 0;
        if (KeyCode == 'B')
            KeyCode = 0;
    };
    dialog.txtName.SetFocus();
    QWidget* box = QApplication::focusWidget();
    ASSERT_TRUE(box);
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_B);
    QTest::keyClick(box, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    // The shift keys themselves are keys too.
    EXPECT_EQ(seen, QStringList({"65/0/", "66/0/a", "16/1/a", "116/1/a", "17/2/a", "67/2/a"}));
    EXPECT_EQ(dialog.txtName.Text(), "a");
}

// A click whose handler lets events through, in which the window closes: the window, and the button
// whose event is still being handled, stay until the handler has returned.
TEST_F(KeyPreviewTest, AWindowClosedInsideAHandlerIsDeletedOnlyAfterIt) {
    frmDialog& dialog = ui::Get<frmDialog>();
    dialog.Show();
    QPointer<frmDialog> alive(&dialog);
    bool aliveAfterEvents = false;
    dialog.cmdOK.Click = [&] {
        QTimer::singleShot(0, [&] { alive->Unload(); });
        ui::DoEvents();
        ui::DoEvents();
        aliveAfterEvents = bool(alive);
    };
    QTest::mouseClick(dialog.cmdOK.widget(), Qt::LeftButton);
    EXPECT_TRUE(aliveAfterEvents);
    EXPECT_FALSE(ui::IsLoaded<frmDialog>());
    ui::DeleteUnloadedForms();
    EXPECT_FALSE(alive);
}

} // namespace
