/*
 * Checks a text box in its single-line and multi-line forms: text and caret positions, change
 * tracking, key and focus events, length limit, password mask and refused settings. Tests set the
 * box up through its properties, then act as the program or, through QTest, as the typing user,
 * and read the result back through the same properties. Typed keys need the focus first, so tests
 * that type call focus before sending them. Positions are those of Text, where a line break takes
 * two characters, while the Qt widget holds it as one.
 */
#include "platform/ui/TextBox.h"
#include "Host.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/KeyCodes.h"
#include "tests/support/Errors.h"
#include <QLineEdit>
#include <QPlainTextEdit>

using ui::TextBox;

namespace {

class TextBoxTest : public Host {};

} // namespace

// Line breaks are CR LF in Text, and caret positions count them as two characters.
TEST_F(TextBoxTest, MultiLineCaretPositionsCountLineBreaksAsTwo) {
    struct Case {
        int start, length;
        int expectStart;
        QString expectSelText;
    };
    // In "ab\r\ncd" the letters stand at 0, 1, 4 and 5, CR at 2, LF at 3, and the end is 6. A
    // start of 3 falls inside the break and goes back to 2; a start of 99 stops at 6, and a length
    // of 99 from 2 stops at the end of the text.
    const Case cases[] = {
        {0, 2, 0, "ab"},      {2, 2, 2, "\r\n"}, {4, 2, 4, "cd"},     {3, 0, 2, ""}, // between CR and LF
        {2, 99, 2, "\r\ncd"}, {99, 0, 6, ""},    {1, 4, 1, "b\r\nc"},
    };
    TextBox box(&window, true);
    box.SetText("ab\r\ncd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // The start is set first because the length counts from it.
        box.SetSelStart(c.start);
        box.SetSelLength(c.length);
        EXPECT_EQ(box.SelStart(), c.expectStart);
        EXPECT_EQ(box.SelText(), c.expectSelText);
        EXPECT_EQ(box.SelLength(), c.expectSelText.size());
    }
}

TEST_F(TextBoxTest, MultiLineTextTakesAnyLineBreakAndGivesCrLf) {
    const QString inputs[] = {"one\r\ntwo", "one\ntwo", "one\rtwo"};
    for (const QString& in : inputs) {
        TextBox box(&window, true);
        box.SetText(in);
        EXPECT_EQ(box.Text(), "one\r\ntwo");
        EXPECT_EQ(box.plainTextEdit()->toPlainText(), "one\ntwo");
    }
}

TEST_F(TextBoxTest, SelTextReplacesTheSelectionAcrossALineBreak) {
    TextBox box(&window, true);
    box.SetText("ab\r\ncd");
    box.SetSelStart(1);
    box.SetSelLength(4); // b, CR, LF, c
    box.SetSelText("X\r\nY");
    EXPECT_EQ(box.Text(), "aX\r\nYd");
    // The caret lands behind the inserted text: 1 plus the four characters X, CR, LF, Y.
    EXPECT_EQ(box.SelStart(), 5);
}

TEST_F(TextBoxTest, TypedLineBreakReadsAsCrLf) {
    TextBox box(&window, true);
    focus(box.widget());
    QTest::keyClicks(box.widget(), "ab");
    QTest::keyClick(box.widget(), Qt::Key_Return);
    QTest::keyClicks(box.widget(), "c");
    EXPECT_EQ(box.Text(), "ab\r\nc");
    EXPECT_EQ(box.SelStart(), 5);
}

// Change runs on every change, typed or by code, and every change sets the changed flag.
TEST_F(TextBoxTest, ChangeAndChangedFlagFollowEveryChange) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        TextBox box(&window, multi);
        int changes = 0;
        box.Change = [&] { ++changes; };
        box.SetText("x");
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(box.DataChanged());
        // The flag stays set until the program clears it, so it is cleared here to show that the
        // repeated text does not set it again.
        box.SetDataChanged(false);
        box.SetText("x"); // the same text is no change
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(box.DataChanged());
        focus(box.widget());
        QTest::keyClicks(box.widget(), "yz");
        // One change for each typed character: 1 + 2.
        EXPECT_EQ(changes, 3);
        EXPECT_TRUE(box.DataChanged());
        box.SetSelStart(0);
        box.SetSelText("w");
        EXPECT_EQ(changes, 4);
        EXPECT_EQ(box.Text().left(1), "w");
    }
}

TEST_F(TextBoxTest, SettingTextPutsTheCaretAtTheStart) {
    TextBox box(&window);
    box.SetText("hello");
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 0);
}

TEST_F(TextBoxTest, ChangeHandlerFailureReachesTheCodeThatSetTheText) {
    TextBox box(&window);
    box.Change = [] { throw platform::Error(13, "Type mismatch"); };
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetText("a"); }), 13);
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetSelText("b"); }), 13);
    // The error was held until Qt had finished with the change: the box is whole and goes on working.
    EXPECT_EQ(box.Text(), "ba"); // inserted at the caret, which SetText put at the start
    // Without a handler the next SetText must go through without raising anything.
    box.Change = {};
    box.SetText("c");
    EXPECT_EQ(box.Text(), "c");
}

// The old key codes and shift masks.
TEST_F(TextBoxTest, KeyDownAndKeyPressGiveTheOldCodes) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code, shift, ascii;
    };
    // An ascii of 0 means that KeyPress did not run for the key. The code names the key and the
    // ascii the character: J gives 74 with 'j', the keypad's 5 gives 101 with '5'. Ctrl+V gives
    // the control character 22, which is 86 - 64.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13, 0, 13},
        {Qt::Key_Backspace, Qt::NoModifier, 8, 0, 8},
        {Qt::Key_Escape, Qt::NoModifier, 27, 0, 27},
        {Qt::Key_F2, Qt::NoModifier, ui::vbKeyF2, 0, 0},
        {Qt::Key_Delete, Qt::ShiftModifier, 46, ui::vbShiftMask, 0},
        {Qt::Key_J, Qt::NoModifier, 74, 0, 'j'},
        {Qt::Key_V, Qt::ControlModifier, 86, ui::vbCtrlMask, 22},
        {Qt::Key_5, Qt::KeypadModifier, 101, 0, '5'},
        {Qt::Key_Control, Qt::ControlModifier, 17, ui::vbCtrlMask, 0},
        {Qt::Key_Down, Qt::NoModifier, 40, 0, 0},
    };
    TextBox box(&window, true);
    int code = -1, shift = -1, ascii = 0;
    box.KeyDown = [&](int& k, int s) { code = k, shift = s; };
    box.KeyPress = [&](int& a) { ascii = a; };
    focus(box.widget());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        // Cleared for each key, so that a key whose event fails to come cannot pass on the values
        // of the one before. No case expects a code of -1.
        code = shift = -1;
        ascii = 0;
        QTest::keyClick(box.widget(), c.key, c.modifiers);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(shift, c.shift);
        EXPECT_EQ(ascii, c.ascii);
    }
    // The code is 65 for either case of the letter; only the ascii tells them apart.
    QTest::keyClicks(box.widget(), "A");
    EXPECT_EQ(code, 65);
    EXPECT_EQ(ascii, 'A');
}

TEST_F(TextBoxTest, ZeroingTheKeySwallowsItAndAnotherCharacterReplacesIt) {
    TextBox box(&window);
    // KeyDown sees key codes, so a typed lower-case x arrives as 'X'.
    box.KeyDown = [](int& code, int) {
        if (code == 'X')
            code = 0;
    };
    box.KeyPress = [](int& ascii) {
        if (ascii == 'q')
            ascii = 0;
        if (ascii >= 'a' && ascii <= 'z')
            ascii -= 32; // upper case
    };
    focus(box.widget());
    // Of the four keys, a becomes 97 - 32 = 65, 'A'; x is stopped in KeyDown, q in KeyPress, and b
    // becomes 'B'.
    QTest::keyClicks(box.widget(), "axqb");
    EXPECT_EQ(box.Text(), "AB");
}

TEST_F(TextBoxTest, KeyDownHandlerTextLandsBeforeTheTypedKey) {
    TextBox box(&window, true);
    box.SetText("abc");
    // The handler runs before the key's own character goes in. On x the flag is clear, so "On " is
    // inserted and sets it; on y the flag is set and nothing more is added.
    box.KeyDown = [&](int&, int) {
        if (!box.DataChanged())
            box.SetSelText("On ");
    };
    // SetText above has set the flag, and the handler would do nothing if it stayed set.
    box.SetDataChanged(false);
    focus(box.widget());
    box.SetSelStart(0);
    QTest::keyClicks(box.widget(), "xy");
    EXPECT_EQ(box.Text(), "On xyabc");
}

TEST_F(TextBoxTest, MaxLengthLimitsTyping) {
    TextBox single(&window);
    single.SetMaxLength(3);
    focus(single.widget());
    QTest::keyClicks(single.widget(), "abcd");
    EXPECT_EQ(single.Text(), "abc");
    // A text set by the program (or pasted) stays whole: the code that stores it reports it.
    single.SetText("abcdef");
    EXPECT_EQ(single.Text(), "abcdef");
    // The text is already longer than the limit of 3: typing adds nothing, but takes nothing away
    // either.
    single.SetSelStart(6);
    QTest::keyClicks(single.widget(), "g");
    EXPECT_EQ(single.Text(), "abcdef");

    TextBox multi(&window, true);
    multi.SetMaxLength(5);
    multi.SetText("ab\r\nc"); // five characters with the line break
    focus(multi.widget());
    // At the limit neither a letter nor a line break gets in.
    multi.SetSelStart(5);
    QTest::keyClicks(multi.widget(), "x");
    QTest::keyClick(multi.widget(), Qt::Key_Return);
    EXPECT_EQ(multi.Text(), "ab\r\nc");
}

TEST_F(TextBoxTest, PasswordCharHidesTheText) {
    TextBox box(&window);
    box.SetPasswordChar("*");
    box.SetText("abc");
    EXPECT_EQ(box.lineEdit()->echoMode(), QLineEdit::Password);
    // The mask is the character that was given, not the one QLineEdit would take from the style.
    EXPECT_EQ(box.lineEdit()->displayText(), "***");
    box.SetPasswordChar("");
    EXPECT_EQ(box.lineEdit()->displayText(), "abc");
}

TEST_F(TextBoxTest, BadSettingsRaise380) {
    TextBox box(&window);
    // Negative positions and lengths are errors, whereas those past the end of the text are cut to
    // it.
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetSelStart(-1); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetSelLength(-1); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetAlignment(3); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetMaxLength(-2); }), ui::ctlerr::InvalidPropertyValue);
}

// Focus events follow the focus between controls, not the window's activation.
TEST_F(TextBoxTest, GotAndLostFocusOnlyBetweenControls) {
    TextBox a(&window), b(&window);
    QStringList log;
    a.GotFocus = [&] { log << "a+"; };
    a.LostFocus = [&] { log << "a-"; };
    b.GotFocus = [&] { log << "b+"; };
    focus(a.widget());
    // A second top-level window takes the activation and gives it back. Qt moves the focus both
    // times, yet the log must gain nothing until b gets the focus.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    focus(b.widget());
    EXPECT_EQ(log, QStringList({"a+", "a-", "b+"}));
}

TEST_F(TextBoxTest, GotFocusHandlerSelectionStays) {
    TextBox box(&window);
    box.SetText("1,234.50");
    box.GotFocus = [&] {
        box.SetSelStart(0);
        box.SetSelLength(int(box.Text().size()));
    };
    // The focus comes as from a mouse click, and the events that follow it are processed before
    // the check, so that anything undoing the handler's selection would show.
    box.widget()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(box.SelText(), "1,234.50");
}
