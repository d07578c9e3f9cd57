#include "tests/support/TestEnv.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Form.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QDateTime FixedNow() { return platform::makeDate(QDate(2004, 6, 14), QTime(10, 30)); }

QString BuildBin() { return QString::fromLocal8Bit(qgetenv("SOLVANTO_BIN")); }

bool CopyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            if (!CopyTree(fi.filePath(), target))
                return false;
        } else if (fi.suffix() != "so" && fi.fileName() != "solvanto" && !QFile::copy(fi.filePath(), target)) {
            return false;
        }
    }
    return true;
}

void TestEnv::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    appPath_ = dir_.path() + "/app/";
    const QString bin = BuildBin();
    if (!bin.isEmpty() && QDir(bin).exists())
        ASSERT_TRUE(CopyTree(bin, appPath_)) << "copying " << bin.toStdString();
    else
        QDir().mkpath(appPath_);
    const QString home = dir_.path() + "/home";
    QDir().mkpath(home + "/config");
    QDir().mkpath(home + "/odbc");
    qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
    qputenv("ODBCSYSINI", (home + "/odbc").toLocal8Bit());
    qputenv("ODBCINI", (home + "/odbc/odbc.ini").toLocal8Bit());
    qputenv("TMPDIR", (dir_.path() + "/tmp").toLocal8Bit());
    QDir().mkpath(dir_.path() + "/tmp");
    QDir().mkpath(dir_.path() + "/scratch");
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    vb::SetClock(FixedNow());
}

void TestEnv::TearDown() {
    // Windows loaded by one test must not leak into the next.
    ui::DestroyAllForms();
    vb::SetClock(QDateTime());
}

QString TestEnv::scratch(const QString& name) const { return dir_.path() + "/scratch/" + name; }

} // namespace testsupport
