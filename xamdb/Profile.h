#pragma once
// INI files with the old profile rules: section and key names are found without regard to case, a
// missing key reads as "", a value is read into a buffer of `capacity` characters (terminator
// included), and a write changes or adds one line and keeps every other line as it was.
#include <QString>

namespace xamdb {

constexpr int kProfileCapacity = 40;

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& file,
                                int capacity = kProfileCapacity);
// Returns false when the file could not be written.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

// The user's profile: Kavo/win.ini in the configuration folder, or the file SOLVANTO_WIN_INI names.
QString WinIniPath();

} // namespace xamdb
