#include "platform/settings/Settings.h"
#include "platform/runtime/Error.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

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

// A name looked up without regard to case, without making a lower-case copy of it.
struct Caseless {
    QString name;
    bool operator==(const Caseless& other) const {
        return name.compare(other.name, Qt::CaseInsensitive) == 0;
    }
};

size_t qHash(const Caseless& key, size_t seed = 0) {
    const auto surrogate = [](QChar c) { return c.isSurrogate(); };
    if (std::any_of(key.name.cbegin(), key.name.cend(), surrogate)) // folded as whole characters
        return qHash(key.name.toCaseFolded(), seed);
    size_t h = seed;
    for (const QChar c : key.name) {
        const char16_t u = c.unicode();
        h = h * 31 + (u < 0x80 ? (u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode());
    }
    return h;
}

// The values of the last read, by section and key without regard to case, kept while the file is unchanged on
// disk: a letter merge reads the sender's details for every letter, and parsing the file each time was
// most of that cost.
class ReadCache {
public:
    using Section = QHash<Caseless, QString>;

    const Section* section(const QString& path, const QString& name) {
        const Stamp stamp = StampOf(path);
        if (!read_ || path_ != path || !(stamp_ == stamp)) {
            load(path);
            path_ = path;
            stamp_ = stamp;
        }
        const auto it = sections_.constFind(Caseless{name});
        return it == sections_.constEnd() ? nullptr : &*it;
    }
    void forget() { read_ = false; }

private:
    void load(const QString& path) {
        sections_.clear();
        QSettings store(path, QSettings::IniFormat);
        for (const QString& group : store.childGroups()) {
            if (sections_.contains(Caseless{group}))
                continue; // the first spelling on disk is the one read
            store.beginGroup(group);
            Section& values = sections_[Caseless{group}];
            for (const QString& key : store.childKeys())
                if (!values.contains(Caseless{key}))
                    values.insert(Caseless{key}, AsText(store.value(key)));
            store.endGroup();
        }
        read_ = true;
    }

    // What tells a changed file: its identity, size and modification time to the nanosecond.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& o) const {
            return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
                   modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
        }
    };
    static Stamp StampOf(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }

    bool read_ = false;
    QHash<Caseless, Section> sections_;
    QString path_;
    Stamp stamp_;
};

ReadCache& Cache() {
    static ReadCache cache;
    return cache;
}

} // namespace

QString UserStorePath(const QString& app) {
    // Asked for every value read: the path is made again only when the folder or the name changes.
    thread_local QString folder, name, path;
    const QString nowFolder = ConfigFolder();
    if (path.isEmpty() || nowFolder != folder || app != name) {
        folder = nowFolder;
        name = app;
        path = folder + "/" + app + "/" + app + ".ini";
    }
    return path;
}

QString GetValue(const QString& app, const QString& section, const QString& key,
                 const QString& defaultValue) {
    const ReadCache::Section* values = Cache().section(UserStorePath(app), section);
    if (!values)
        return defaultValue;
    const auto it = values->constFind(Caseless{key});
    return it == values->constEnd() ? defaultValue : *it;
}

std::vector<std::optional<QString>> GetValues(const QString& app, const QString& section,
                                              const QStringList& keys) {
    const ReadCache::Section* values = Cache().section(UserStorePath(app), section);
    std::vector<std::optional<QString>> found(static_cast<size_t>(keys.size()));
    for (qsizetype i = 0; values && i < keys.size(); ++i)
        if (const auto it = values->constFind(Caseless{keys[i]}); it != values->constEnd())
            found[static_cast<size_t>(i)] = *it;
    return found;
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
