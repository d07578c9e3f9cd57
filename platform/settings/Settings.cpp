#include "platform/settings/Settings.h"
#include "platform/runtime/Error.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <memory>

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

// The values of the last read, by section and key in lower case, kept while the file is unchanged on
// disk: a letter merge reads the sender's details for every letter, and parsing the file each time was
// most of that cost.
class ReadCache {
public:
    using Section = QHash<QString, QString>;

    const Section* section(const QString& path, const QString& name) {
        const QFileInfo info(path);
        const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
        const qint64 size = info.exists() ? info.size() : -1;
        if (!read_ || path_ != path || modified_ != modified || size_ != size) {
            load(path);
            path_ = path;
            modified_ = modified;
            size_ = size;
        }
        const auto it = sections_.constFind(name.toLower());
        return it == sections_.constEnd() ? nullptr : &*it;
    }
    void forget() { read_ = false; }

private:
    void load(const QString& path) {
        sections_.clear();
        QSettings store(path, QSettings::IniFormat);
        for (const QString& group : store.childGroups()) {
            if (sections_.contains(group.toLower()))
                continue; // the first spelling on disk is the one read
            store.beginGroup(group);
            Section& values = sections_[group.toLower()];
            for (const QString& key : store.childKeys())
                if (!values.contains(key.toLower()))
                    values.insert(key.toLower(), AsText(store.value(key)));
            store.endGroup();
        }
        read_ = true;
    }

    bool read_ = false;
    QHash<QString, Section> sections_;
    QString path_;
    QDateTime modified_;
    qint64 size_ = -1;
};

ReadCache& Cache() {
    static ReadCache cache;
    return cache;
}

} // namespace

QString UserStorePath(const QString& app) {
    return ConfigFolder() + "/" + app + "/" + app + ".ini";
}

QString GetValue(const QString& app, const QString& section, const QString& key,
                 const QString& defaultValue) {
    const ReadCache::Section* values = Cache().section(UserStorePath(app), section);
    if (!values)
        return defaultValue;
    const auto it = values->constFind(key.toLower());
    return it == values->constEnd() ? defaultValue : *it;
}

void SaveValue(const QString& app, const QString& section, const QString& key, const QString& value) {
    RaiseUnless(!key.isEmpty() && !section.isEmpty(), "Invalid procedure call or argument");
    Cache().forget();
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
