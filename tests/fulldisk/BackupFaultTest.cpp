// A backup written onto a disk that fills up or fails under it: the user is told once, as for any file
// that cannot be written, with its name and the system's reason; no part of the copy is left behind,
// an older backup of the chosen name stays as it was, and the database is untouched.
#include "core/Backup.h"
#include "tests/fulldisk/FaultVfs.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

class BackupFaultTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        testsupport::Sql("INSERT INTO Contacts (FirstName) VALUES ('Mine')");
        // Pages enough that a fault can strike half-way through the copy.
        testsupport::Sql("CREATE TABLE Filler (Text LONGTEXT)");
        for (int i = 0; i < 20; ++i)
            testsupport::Sql("INSERT INTO Filler VALUES (hex(randomblob(10000)))");
        QDir().mkpath(appPath() + "Backup");
    }

    QString target() const { return appPath() + "Backup/Friday.mdb"; }

    QStringList Names(const QString& path) const {
        return testsupport::Rows("SELECT FirstName FROM Contacts", path);
    }

    fulldisk::FaultVfs vfs;
};

TEST_F(BackupFaultTest, ABackupOntoAFullDiskSaysSoAndLeavesTheOldBackup) {
    testsupport::DialogScript script;
    script.expectSaveFile(target());
    Solvanto_Source::BackupDatabase();
    script.verify();
    ASSERT_EQ(Names(target()), QStringList({"Mine"}));
    testsupport::Sql("UPDATE Contacts SET FirstName = 'Changed'");
    const qint64 size = QFileInfo(core::DatabasePath).size();

    const struct {
        const char* label;
        std::function<void()> inject;
    } cases[] = {
        {"no room at all", [&] { vfs.LeaveSpace(0); }},
        {"room for half the copy", [&] { vfs.LeaveSpace(size / 2); }},
        {"a write part-way through finds the disk full", [&] { vfs.FailGrowth(int(size / 4096 / 2)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vfs.Heal();
        c.inject();
        script.expectSaveFile(target())
            .expectMessage("replace", ui::vbYes)
            .expectMessage("75 Path/File access error (" + target() + ": No space left on device)");
        Solvanto_Source::BackupDatabase();
        script.verify();
        EXPECT_TRUE(vfs.Struck());
        vfs.Heal();
        EXPECT_EQ(testsupport::PartsBeside(target()), QStringList());
        EXPECT_EQ(Names(target()), QStringList({"Mine"}));
        EXPECT_TRUE(db::DBEngine::IsSound(core::DatabasePath));
        EXPECT_EQ(Names(core::DatabasePath), QStringList({"Changed"}));
    }
}

} // namespace
