/*
 * Wraps the per-user settings store, reads machine-wide values as text and creates missing ODBC
 * data sources. Defaults enter the store in quotes and answers leave without them, and SettingOr
 * repeats that for values fetched together, so both ways of reading give the same text. The
 * data-source pass narrows the drivers to the desktop ones, lists the existing sources once and
 * then handles one driver after another until its time is up.
 */
#include "core/Registry.h"
#include "core/Globals.h"
#include "platform/odbc/DsnHelper.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Value.h"
#include "platform/settings/MachineValues.h"
#include "platform/settings/Settings.h"
#include <algorithm>

namespace Registry {
namespace {

const QString AppName = QStringLiteral("Kavo");
constexpr int ValueBufferBytes = 1024;
constexpr int64_t PassSeconds = 10;

// The length test keeps a lone quote character, which both starts and ends with a quote, from
// counting as a quoted text.
bool IsQuoted(const QString& s) {
    return s.size() >= 2 && s.startsWith('"') && s.endsWith('"');
}

QString RootName(RootKey root) {
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

// A driver of the operating system's maker for desktop files (not one of its ODBC-named drivers).
bool IsDesktopDriver(const QString& driver) {
    // The first nine characters are the whole word "Microsoft"; both tests are case-sensitive.
    return driver.left(9) == QLatin1String("Microsoft") && !driver.contains(QLatin1String("ODBC"));
}

void RegisterDriver(odbc::DsnHelper& helper, const QString& driver, bool haveSources,
                    const QStringList& sources) {
    if (!IsDesktopDriver(driver))
        return;
    const QString shortName = DriverShortName(driver);
    // A data-source list that could not be read counts as a match: nothing is created blindly.
    if (!haveSources || sources.contains(shortName, Qt::CaseSensitive))
        return;
    helper.CreateDataSource(shortName, driver, shortName, QString(), QString(), QString(), QString(), true,
                            QString());
}

} // namespace

namespace {
// A default is passed quoted, as the old store took it, and the answer loses its quotes.
QString Quoted(const QString& defaultValue) {
    // A default that already begins with a quote goes on unchanged, so it is not quoted twice; an
    // empty one stays empty.
    if (!defaultValue.isEmpty() && !defaultValue.startsWith('"'))
        return '"' + defaultValue + '"';
    return defaultValue;
}
QString Unquoted(const QString& answer) {
    // Only one pair is taken off: a text wrapped in two pairs keeps the inner one.
    return IsQuoted(answer) ? answer.mid(1, answer.size() - 2) : answer;
}
} // namespace

QString GetSetting(const QString& key, const QString& defaultValue) {
    return Unquoted(settings::GetValue(AppName, core::AppTitle, key, Quoted(defaultValue)));
}

std::vector<std::optional<QString>> ReadSettings(const QStringList& keys) {
    return settings::GetValues(AppName, core::AppTitle, keys);
}

QString SettingOr(const std::optional<QString>& stored, const QString& defaultValue) {
    // A stored empty text is still a stored value and does not give way to the default. The
    // default is quoted first so that it loses exactly the quotes it would lose in GetSetting.
    return Unquoted(stored ? *stored : Quoted(defaultValue));
}

void SaveSetting(const QString& key, const QString& value) {
    settings::SaveValue(AppName, core::AppTitle, key, value);
}

bool ReadRegValue(RootKey root, const QString& subKey, const QString& valueName, QString& text) {
    const settings::MachineValue v = settings::ReadMachineValue(RootName(root), subKey, valueName);
    // The size counts UTF-8 bytes and one for a terminator: 1023 bytes fit, 1024 do not, and a
    // letter beyond ASCII takes two or more.
    const bool fits = v.text.toUtf8().size() + 1 <= ValueBufferBytes;
    if (v.kind == settings::MachineValueKind::Absent || !fits) {
        text.clear();
        return false;
    }
    if (v.kind != settings::MachineValueKind::Other)
        text = v.text;
    return true;
}

void RegisterOdbcSources() {
    // Two layers of silence: this one covers the listing of drivers and sources, while the one in
    // the loop lets the next driver have its turn after a failure.
    platform::TrySilently([] {
        odbc::DsnHelper& helper = odbc::TheDsnHelper();
        QStringList drivers;
        QStringList sources;
        if (!helper.ListDrivers(drivers))
            return;
        // Only the desktop drivers get a data source, so the list of sources is read only for them.
        drivers.erase(std::remove_if(drivers.begin(), drivers.end(),
                                     [](const QString& driver) { return !IsDesktopDriver(driver); }),
                      drivers.end());
        if (drivers.isEmpty())
            return;
        const bool haveSources = helper.ListDataSources(sources);
        const int64_t start = vb::Now().toSecsSinceEpoch();
        for (const QString& driver : drivers) {
            platform::TrySilently([&] { RegisterDriver(helper, driver, haveSources, sources); });
            // The clock is read in whole seconds and only after a driver is done, so the first
            // driver always gets its turn and a slow one is not cut off midway.
            if (vb::Now().toSecsSinceEpoch() - start >= PassSeconds)
                break;
        }
    });
}

QString DriverShortName(const QString& driverName) {
    // Skips "Microsoft" and the blank after it, ten characters. From "Microsoft Sample Driver
    // (*.smp)" this leaves "Sample Driver (*.smp)", where " Driver" is found at 6 and the cut
    // gives "Sample".
    const QString rest = driverName.mid(10);
    const qsizetype cut = rest.indexOf(QLatin1String(" Driver"));
    return cut < 0 ? QString() : rest.left(cut).trimmed();
}

bool SettingIsTrue(const QString& key, const QString& defaultValue) {
    return platform::Value(GetSetting(key, defaultValue)).toBool();
}

} // namespace Registry
