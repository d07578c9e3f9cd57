#pragma once
// What every test gets: a fresh copy of the program folder, a private settings store and ODBC files,
// the pinned locale (en_GB) and clock, and the offscreen QApplication (made by the test main).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// The fixed "now" every test starts with: Monday 14 June 2004, 10:30.
QDateTime FixedNow();

// The program folder laid out by the build (build/bin), as the environment names it.
QString BuildBin();
// The pristine shipped files (beside the program folder), which every test copies.
QString ShippedFolder();

class TestEnv : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's own copy of the program folder; ends with "/".
    QString appPath() const { return appPath_; }
    // A path inside the test's private scratch folder (not the program folder).
    QString scratch(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString appPath_;
};

// Writes garbage over `count` pages of an SQLite file from page `first` (counted from 1), as a failing
// disk would; the file still opens, but reading those pages fails.
void DamagePages(const QString& path, int first, int count);

// Copies a folder tree; returns false on the first failure.
bool CopyTree(const QString& from, const QString& to);

// The names of the files in the target's folder that a copy written beside it may leave: the target's
// name, anything, ".part".
QStringList PartsBeside(const QString& target);

} // namespace testsupport
