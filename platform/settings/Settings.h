#pragma once
// The per-user settings store: text values addressed by application, section and key, kept in one INI
// file per application under the user's configuration folder. Nothing is held in memory between calls,
// so every read sees the latest write, and the folder is looked up at every call (tests move it).
// Sections and keys are matched without regard to case, as the old store did.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace settings {

// <$XDG_CONFIG_HOME or ~/.config>/<app>/<app>.ini
QString UserStorePath(const QString& app);

// The stored text, or `defaultValue` when the key is absent.
QString GetValue(const QString& app, const QString& section, const QString& key, const QString& defaultValue);

// The stored texts of several keys of one section, read together (nothing for an absent key): a letter
// merge reads the sender's details for every letter.
std::vector<std::optional<QString>> GetValues(const QString& app, const QString& section,
                                              const QStringList& keys);

// Stores the text, creating the key when missing. Raises platform::Error 5 when the store cannot be
// written or the key is empty.
void SaveValue(const QString& app, const QString& section, const QString& key, const QString& value);

// Removes the key; nothing happens when it is absent. Raises as SaveValue does.
void DeleteValue(const QString& app, const QString& section, const QString& key);

} // namespace settings
