#pragma once
// Small helpers the client database windows share: colours, settings read as Booleans, the frame's
// shared controls when the frame is there, opening the user database and its saved queries.
#include "core/Frame.h"
#include "core/Registry.h"
#include "core/UserDatabase.h"
#include "platform/runtime/Value.h"
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace db {
class Database;
class Recordset;
} // namespace db
namespace ui {
class ProgressBar;
}

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kGrey = 0x00808080;
constexpr uint32_t kLightGrey = 0x00E0E0E0;
constexpr uint32_t kDarkGrey = 0x00404040;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kWindowText = 0x80000008;

// The frame's progress bar (nullptr without a frame) and its focus choice, as every window asks them.
using core::FrameProgressBar;
using core::PersonFocus;
using Registry::SettingIsTrue;
QString CurrencyText(platform::Currency amount);
// The index itself; raises 381 for "no entry chosen".
int RequireChoice(int index);
// The entry text of a client in the client lists for the current focus.
QString ClientEntryText(const QString& firstName, const QString& lastName, const QString& company);
