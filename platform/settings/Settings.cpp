#include "platform/settings/Settings.h"
#include "platform/runtime/Error.h"
#include <QDir>
#include <QSettings>
#include <QStringList>

namespace settings {
namespace {

constexpr int InvalidCall = 5;

QString ConfigFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + "/.config";
}

// The name under which `wanted` is stored in `names`, matched without regard to case; "" when absent.
QString StoredName(const QStringList& names, const QString& wanted) {
    for (const QString& n : names) {
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    }
    return QString();
}

// Opens the store positioned in the section as it is spelled on disk (or as given when new).
void EnterSection(QSettings& store, const QString& section) {
    const QString stored = StoredName(store.childGroups(), section);
    store.beginGroup(stored.isEmpty() ? section : stored);
}

QString AsText(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    return v.toString();
}

void RaiseUnless(bool ok, const QString& what) {
    if (!ok)
        throw platform::Error(InvalidCall, what);
}

} // namespace

QString UserStorePath(const QString& app) {
    return ConfigFolder() + "/" + app + "/" + app + ".ini";
}

QString GetValue(const QString& app, const QString& section, const QString& key,
                 const QString& defaultValue) {
    QSettings store(UserStorePath(app), QSettings::IniFormat);
    EnterSection(store, section);
    const QString stored = StoredName(store.childKeys(), key);
    if (stored.isEmpty())
        return defaultValue;
    return AsText(store.value(stored));
}

void SaveValue(const QString& app, const QString& section, const QString& key, const QString& value) {
    RaiseUnless(!key.isEmpty() && !section.isEmpty(), "Invalid procedure call or argument");
    QSettings store(UserStorePath(app), QSettings::IniFormat);
    EnterSection(store, section);
    const QString stored = StoredName(store.childKeys(), key);
    store.setValue(stored.isEmpty() ? key : stored, value);
    store.endGroup();
    store.sync();
    RaiseUnless(store.status() == QSettings::NoError, "Cannot write the settings file " + store.fileName());
}

void DeleteValue(const QString& app, const QString& section, const QString& key) {
    RaiseUnless(!key.isEmpty() && !section.isEmpty(), "Invalid procedure call or argument");
    QSettings store(UserStorePath(app), QSettings::IniFormat);
    EnterSection(store, section);
    const QString stored = StoredName(store.childKeys(), key);
    if (stored.isEmpty())
        return;
    store.remove(stored);
    store.endGroup();
    store.sync();
    RaiseUnless(store.status() == QSettings::NoError, "Cannot write the settings file " + store.fileName());
}

} // namespace settings
