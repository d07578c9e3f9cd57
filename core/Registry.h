#pragma once
// The settings store wrappers every window uses, the reader of machine-wide values, and the start-up
// pass that gives the desktop database drivers their ODBC data sources.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace Registry {

// The root keys callers name when they read a machine-wide value.
enum RootKey : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
};

// Per-user setting `key` of application "Kavo", section AppTitle. A non-empty default that does not
// begin with a double quote is handed to the store quoted, and an answer of two or more characters in
// double quotes loses them, so stored and default texts come back the same way. Store failures raise.
QString GetSetting(const QString& key, const QString& defaultValue = QString());
// Several settings read together (nothing for one not stored), each then given as GetSetting gives it
// by SettingOr.
std::vector<std::optional<QString>> ReadSettings(const QStringList& keys);
QString SettingOr(const std::optional<QString>& stored, const QString& defaultValue = QString());
// A setting read as a Boolean ("True", "False", "-1", "0", ...); other text raises 13.
bool SettingIsTrue(const QString& key, const QString& defaultValue);
void SaveSetting(const QString& key, const QString& value);

// Reads a machine-wide value: true with its text (a 32-bit number as signed decimal text; a value of
// another kind leaves `text` as it was); false with `text` "" when the key or value is absent or
// longer than the old 1024-byte buffer.
bool ReadRegValue(RootKey root, const QString& subKey, const QString& valueName, QString& text);

// Creates a data source for every installed driver whose name begins with "Microsoft" and lacks "ODBC"
// and whose short name is no data source yet. Stops after 10 seconds; every failure is skipped silently.
void RegisterOdbcSources();

// "Microsoft Sample Driver (*.smp)" gives "Sample"; a name without " Driver" gives "".
QString DriverShortName(const QString& driverName);

} // namespace Registry
