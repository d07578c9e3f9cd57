#include "core/Globals.h"

namespace core {
QString AppPath;
QString AppTitle = QStringLiteral("Kavo Solvanto");
QString DatabasePath;
int16_t MsgResult = 0;
bool LoginOK = false;
bool IgnoreChange = false;
QString TempFolder;
} // namespace core
