#include "tests/support/TestEnv.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Launch.h"
#include "platform/ui/Form.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QDateTime FixedNow() {
    return platform::makeDate(QDate(2004, 6, 14), QTime(10, 30));
}

QString BuildBin() {
    return QString::fromLocal8Bit(qgetenv("SOLVANTO_BIN"));
}

QString ShippedFolder() {
    const QString bin = BuildBin();
    return bin.isEmpty() ? QString() : QDir::cleanPath(bin + "/../shipped");
}

bool CopyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            if (!CopyTree(fi.filePath(), target))
                return false;
        } else if (!QFile::copy(fi.filePath(), target)) {
            return false;
        }
    }
    return true;
}

QStringList PartsBeside(const QString& target) {
    const QFileInfo file(target);
    return file.absoluteDir().entryList({file.fileName() + "*.part"},
                                        QDir::Files | QDir::Hidden | QDir::System);
}

void DamagePages(const QString& path, int first, int count) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    ASSERT_EQ(header.size(), 100);
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    ASSERT_GT(file.size(), qint64(first + count - 1) * pageSize) << "the file has too few pages";
    file.seek(qint64(first - 1) * pageSize);
    QByteArray garbage(count * pageSize, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 17) % 251);
    file.write(garbage);
}

void TestEnv::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    appPath_ = dir_.path() + "/app/";
    // The shipped files as built, never the program folder, which a user may have worked in.
    const QString shipped = ShippedFolder();
    if (!shipped.isEmpty() && QDir(shipped).exists())
        ASSERT_TRUE(CopyTree(shipped, appPath_)) << "copying " << shipped.toStdString();
    else
        QDir().mkpath(appPath_);
    const QString home = dir_.path() + "/home";
    QDir().mkpath(home + "/config");
    QDir().mkpath(home + "/odbc");
    qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/cache").toLocal8Bit());
    qputenv("ODBCSYSINI", (home + "/odbc").toLocal8Bit());
    qputenv("ODBCINI", (home + "/odbc/odbc.ini").toLocal8Bit());
    qputenv("TMPDIR", (dir_.path() + "/tmp").toLocal8Bit());
    // Temporary files go to the test's own TMPDIR, not to the session's runtime folder.
    qunsetenv("XDG_RUNTIME_DIR");
    QDir().mkpath(dir_.path() + "/tmp");
    QDir().mkpath(dir_.path() + "/scratch");
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    vb::SetClock(FixedNow());
    // The desktop's file associations are the machine's, not the test's: where an office suite is
    // installed the desktop names a real program for RTF files. No document has a desktop opener here;
    // a test that needs one names its own stand-in.
    shell::SetOpenerLookup([](const QString&) { return QString(); });
}

void TestEnv::TearDown() {
    // Windows loaded by one test must not leak into the next.
    ui::DestroyAllForms();
    vb::SetClock(QDateTime());
}

QString TestEnv::scratch(const QString& name) const {
    return dir_.path() + "/scratch/" + name;
}

} // namespace testsupport
