#pragma once
// Program-wide state shared by every window and module.
#include <QString>
#include <cstdint>

namespace core {
extern QString AppPath;      // the program folder, ending with "/"
extern QString AppTitle;     // "Kavo Solvanto"
extern QString DatabasePath; // the user database every data operation opens; "" until chosen
extern int16_t MsgResult;    // answer of the last message box: 1 OK ... 7 No; 0 before the first
extern bool LoginOK;         // result of the password dialog
extern bool IgnoreChange;    // set while the client database fills its own controls
extern QString TempFolder;   // this copy's folder of temporary files
} // namespace core
