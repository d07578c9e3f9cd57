#pragma once
// The old key codes, shift masks and mouse buttons, and their translation from Qt's key events.
#include <QKeyEvent>

namespace ui {

constexpr int vbKeyBack = 8;
constexpr int vbKeyTab = 9;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyShift = 16;
constexpr int vbKeyControl = 17;
constexpr int vbKeyMenu = 18; // Alt
constexpr int vbKeyPause = 19;
constexpr int vbKeyCapital = 20;
constexpr int vbKeyEscape = 27;
constexpr int vbKeySpace = 32;
constexpr int vbKeyPageUp = 33;
constexpr int vbKeyPageDown = 34;
constexpr int vbKeyEnd = 35;
constexpr int vbKeyHome = 36;
constexpr int vbKeyLeft = 37;
constexpr int vbKeyUp = 38;
constexpr int vbKeyRight = 39;
constexpr int vbKeyDown = 40;
constexpr int vbKeyInsert = 45;
constexpr int vbKeyDelete = 46;
constexpr int vbKeyA = 65; // letters A to Z are 65 to 90, digits 0 to 9 are 48 to 57
constexpr int vbKeyJ = 74;
constexpr int vbKeyF1 = 112; // F1 to F12 are 112 to 123
constexpr int vbKeyF2 = 113;
constexpr int vbKeyF5 = 116;

constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;

// The old key code of the key (the physical key, not the character); 0 for keys it had no code for.
int KeyCodeOf(const QKeyEvent& e);
// The character code a key press delivers (13 Enter, 8 backspace, 27 Esc, 1-26 for Ctrl+letter); 0 for
// keys that deliver no character.
int KeyAsciiOf(const QKeyEvent& e);
// The shift state: vbShiftMask | vbCtrlMask | vbAltMask.
int ShiftOf(Qt::KeyboardModifiers modifiers);
// Alt held with a key that types a character (a letter, a digit), Shift or not: an access key, or a letter
// that nothing owns. A character typed with AltGr (the toolkit's group switch, or Ctrl with Alt where a
// keyboard sends that) is none.
bool IsAltCharacter(const QKeyEvent& e);
// Mouse buttons as the old button mask.
int ButtonsOf(Qt::MouseButtons buttons);

} // namespace ui
