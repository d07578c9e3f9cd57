#include "xamdb/Outside.h"
#include "xamdb/Profile.h"
#include "xamdb/XamdbApp.h"
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace xamdb {

namespace {

// The association "<program> ^.xaw" holds the program's path followed by a blank and five characters.
constexpr int kAssociationCapacity = 260;
constexpr int kAssociationTail = 5;

struct Association {
    QString program;
    QString ini; // the program's path with its three-letter extension replaced by "ini"
};

std::optional<Association> ReadAssociation() {
    const QString value = GetPrivateProfileString(QStringLiteral("Extensions"), QStringLiteral("xaw"),
                                                  WinIniPath(), kAssociationCapacity);
    // The program path ends in a three-letter extension and the blank before the tail.
    if (value.size() <= kAssociationTail + 4)
        return std::nullopt;
    const QString start = value.chopped(kAssociationTail); // "<program> "
    return Association{start.chopped(1), start.chopped(4) + QStringLiteral("ini")};
}

bool IsValue(const QString& value, const char* wanted) {
    return value.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// The accounting program's preferences that would stop an unattended start (the new-user guide, a
// backup prompt, the splash screen). NewUser and AutoBackupFrequency are given back on every way out,
// so the user's backups never stay switched off.
class StartPreferences {
public:
    explicit StartPreferences(QString ini) : ini_(std::move(ini)) {
        const QString prefs = QStringLiteral("PREFS");
        newUser_ = IsValue(Read(prefs, "NewUser"), "Y");
        if (newUser_)
            Write(prefs, "NewUser", QStringLiteral("N"));
        const QString backup = Read(prefs, "AutoBackupFrequency");
        if (!IsValue(backup, "0")) {
            backup_ = backup;
            Write(prefs, "AutoBackupFrequency", QStringLiteral("0"));
        }
        if (IsValue(Read(QStringLiteral("Misc"), "DisableSplash"), "Y"))
            Write(QStringLiteral("Misc"), "DisableSplash", QStringLiteral("N"));
    }
    ~StartPreferences() {
        if (newUser_)
            Write(QStringLiteral("PREFS"), "NewUser", QStringLiteral("Y"));
        if (backup_)
            Write(QStringLiteral("PREFS"), "AutoBackupFrequency", *backup_);
    }
    StartPreferences(const StartPreferences&) = delete;
    StartPreferences& operator=(const StartPreferences&) = delete;

private:
    QString Read(const QString& section, const char* key) const {
        return GetPrivateProfileString(section, QLatin1String(key), ini_);
    }
    void Write(const QString& section, const char* key, const QString& value) const {
        WritePrivateProfileString(section, QLatin1String(key), value, ini_); // a failed write changes nothing
    }

    QString ini_;
    bool newUser_ = false;
    std::optional<QString> backup_;
};

constexpr Millis kFormsStep{500};

} // namespace

int CXamdbApp::LaunchAndExport(const QString& path) {
    const WaitLimits limits = WaitLimits::FromEnvironment();
    pid_t frame = FindWindow("PeloFrame");
    const bool wasRunning = frame != 0;
    std::optional<StartPreferences> preferences;
    const auto association = ReadAssociation();
    if (!wasRunning) {
        if (!association)
            return kProgramNotStarted;
        preferences.emplace(association->ini);
        // The company path is one argument; a file that is not there is not passed.
        const QStringList args = QFileInfo::exists(path) ? QStringList{path} : QStringList{};
        if (!RunProgram(association->program, args, true, false, limits))
            return kProgramNotStarted;
        WaitWhileShown({"PelooMessage", "PeloForm"}, kFormsStep, limits.forms);
        frame = FindWindow("PeloFrame");
    }
    QStringList args{QStringLiteral("script.txt")};
    if (wasRunning)
        args << path << QStringLiteral("/o");
    if (!RunProgram(QDir::current().absoluteFilePath(QStringLiteral("export.exe")), args, false, true,
                    limits)) {
        // Only the accounting program is asked to close, whatever process the registry names.
        if (association)
            PostClose(frame, association->program);
        return kExporterNotStarted;
    }
    return kConverted;
}

} // namespace xamdb
