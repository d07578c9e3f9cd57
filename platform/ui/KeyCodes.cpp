/*
 * Turns Qt key events, modifiers and mouse buttons into the old integer codes. KeyCodeOf names the
 * key: it tries the number pad first, then the ranges that map by arithmetic, then a search of
 * kKeyTable. KeyAsciiOf reads the same event on its own path and yields a character instead. The
 * functions keep no state between calls, and the translators return 0 when there is nothing to
 * report.
 */
#include "platform/ui/KeyCodes.h"

namespace ui {

namespace {

struct KeyPair {
    int qt;
    int code;
};

// Keys whose old code differs from Qt's key value; the shifted characters of the digit row map to
// their digit, as the old codes named the key and not the character.
constexpr KeyPair kKeyTable[] = {
    {Qt::Key_Backspace, vbKeyBack},
    {Qt::Key_Tab, vbKeyTab},
    {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Return, vbKeyReturn},
    {Qt::Key_Enter, vbKeyReturn},
    {Qt::Key_Shift, vbKeyShift},
    {Qt::Key_Control, vbKeyControl},
    {Qt::Key_Alt, vbKeyMenu},
    {Qt::Key_Pause, vbKeyPause},
    {Qt::Key_CapsLock, vbKeyCapital},
    {Qt::Key_Escape, vbKeyEscape},
    {Qt::Key_Space, vbKeySpace},
    {Qt::Key_PageUp, vbKeyPageUp},
    {Qt::Key_PageDown, vbKeyPageDown},
    {Qt::Key_End, vbKeyEnd},
    {Qt::Key_Home, vbKeyHome},
    {Qt::Key_Left, vbKeyLeft},
    {Qt::Key_Up, vbKeyUp},
    {Qt::Key_Right, vbKeyRight},
    {Qt::Key_Down, vbKeyDown},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, vbKeyInsert},
    {Qt::Key_Delete, vbKeyDelete},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// The number pad had codes of its own.
int keypadCode(int key) {
    // Digit 7 on the pad gives 96 + 7 = 103, while the 7 of the digit row gives 55.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 110;
    case Qt::Key_Slash:
        return 111;
    default:
        // 0 sends KeyCodeOf on to its general rules, so the pad's Enter still becomes 13 and its
        // arrows 37 to 40.
        return 0;
    }
}

} // namespace

int KeyCodeOf(const QKeyEvent& e) {
    const int key = e.key();
    // The pad has to be asked first: its digits carry the same Qt values as the digit row and
    // would otherwise return 48 to 57.
    if (e.modifiers() & Qt::KeypadModifier) {
        if (int code = keypadCode(key))
            return code;
    }
    // Qt's values equal the old codes here, and a letter has its upper-case value with or without
    // Shift: A is 65.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vbKeyF1 + (key - Qt::Key_F1);
    for (const KeyPair& p : kKeyTable) {
        if (p.qt == key)
            return p.code;
    }
    return 0;
}

int KeyAsciiOf(const QKeyEvent& e) {
    const int key = e.key();
    // These keys are settled before the modifiers and the text are looked at, so Ctrl+Enter still
    // gives 13, and Tab and Delete give 0 whatever text Qt attaches to them.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Backspace:
        return vbKeyBack;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    const bool ctrl = e.modifiers() & Qt::ControlModifier;
    // Worked out from the key and not from the text: Ctrl+C gives 67 - 65 + 1 = 3.
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = e.text();
    if (text.isEmpty() || ctrl || (e.modifiers() & Qt::AltModifier))
        return 0;
    const int c = text.at(0).unicode();
    // Control characters that reach this point through the text count as no character.
    return (c < 32 || c == 127) ? 0 : c;
}

// The masks are separate bits, so Shift with Alt gives 1 | 4 = 5; other modifiers, such as the
// keypad flag, are left out.
int ShiftOf(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= vbAltMask;
    return shift;
}

bool IsAltCharacter(const QKeyEvent& e) {
    const Qt::KeyboardModifiers m = e.modifiers();
    // Qt gives keys that type a character their Unicode value and starts the others at Key_Escape,
    // so Alt+A (65) passes and Alt+F1 does not.
    return (m & Qt::AltModifier) &&
           !(m & (Qt::ControlModifier | Qt::MetaModifier | Qt::GroupSwitchModifier)) && e.key() > 0 &&
           e.key() < Qt::Key_Escape;
}

int ButtonsOf(Qt::MouseButtons buttons) {
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= vbLeftButton;
    if (buttons & Qt::RightButton)
        b |= vbRightButton;
    if (buttons & Qt::MiddleButton)
        b |= vbMiddleButton;
    return b;
}

} // namespace ui
