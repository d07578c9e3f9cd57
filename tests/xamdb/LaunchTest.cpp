// How the library starts the accounting program and its exporter, and what it leaves in the accounting
// program's INI file.
#include "tests/xamdb/XamdbFixture.h"
#include <QFile>

namespace xamdbtest {
namespace {

class LaunchTest : public XamdbTest {
protected:
    void SetUp() override {
        XamdbTest::SetUp();
        SetScript("CLASS class.iif\n");
        SetList("CLASS", "CLASS\tRetail\t1\t\tN\t\n");
    }
    QString Ini() const { return QString::fromUtf8(FileBytes(programFile("ini"))); }
    QStringList ExporterArgs() const { return FileLines(appPath() + "export.args"); }
};

TEST_F(LaunchTest, StartsTheProgramWithQuietPreferencesThenGivesThemBack) {
    ASSERT_EQ(Convert(), 0) << messages().join("\n").toStdString();
    // The company path is one argument, blanks and all.
    EXPECT_EQ(FileLines(programFile("args")), QStringList{company_});
    // The INI file as the program found it at its start. The temporary values can be seen here
    // alone, since they are gone from the real file when Convert returns.
    const QString seen = QString::fromUtf8(FileBytes(programFile("ini.seen")));
    EXPECT_TRUE(seen.contains("NewUser=N\n")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("AutoBackupFrequency=0\n")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("DisableSplash=N\n")) << seen.toStdString();
    // NewUser and AutoBackupFrequency, seen as N and 0, are back at Y and 7. DisableSplash stays
    // at N.
    EXPECT_EQ(Ini(), "[PREFS]\nNewUser=Y\nAutoBackupFrequency=7\nTheme=Blue\n[Misc]\nDisableSplash=N\n");
    EXPECT_EQ(ExporterArgs(), QStringList{"script.txt"});
    EXPECT_FALSE(QFile::exists(programFile("closed"))); // left running
}

// The missing value is read as empty and given back as empty, so the key stays in the file with
// nothing after the equals sign.
TEST_F(LaunchTest, MissingBackupFrequencyIsWrittenAsZeroAndThenEmptied) {
    WriteFile(programFile("ini"), "[PREFS]\nNewUser=N\n");
    ASSERT_EQ(Convert(), 0);
    EXPECT_TRUE(FileBytes(programFile("ini.seen")).contains("AutoBackupFrequency=0"));
    EXPECT_EQ(Ini(), "[PREFS]\nNewUser=N\nAutoBackupFrequency=\n");
}

TEST_F(LaunchTest, ProgramAlreadyRunningGetsThePathAndItsIniIsLeftAlone) {
    StartAccountingByHand();
    // Read after the program was started by hand, so that the comparison covers just what the
    // library does.
    const QByteArray ini = FileBytes(programFile("ini"));
    ASSERT_EQ(Convert(), 0);
    EXPECT_FALSE(QFile::exists(programFile("args"))); // not started again
    EXPECT_EQ(FileBytes(programFile("ini")), ini);
    // The running program was not started with the company path, so the exporter is given it,
    // followed by /o.
    EXPECT_EQ(ExporterArgs(), QStringList({"script.txt", company_, "/o"}));
}

TEST_F(LaunchTest, ExporterWaitsForTheProgramsFormsToGo) {
    SetEnv("XAMDB_STANDIN_ACCOUNTING", "forms=600");
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(ExporterArgs(), QStringList{"script.txt"}); // no "#form": none was shown
}

TEST_F(LaunchTest, ProgramThatCannotStartGivesThreeAndChangesNothing) {
    WriteFile(appPath() + "XAData.mdb", "earlier");
    const QByteArray untouched = FileBytes(programFile("ini"));
    const QByteArray restored =
        "[PREFS]\nNewUser=Y\nAutoBackupFrequency=7\nTheme=Blue\n[Misc]\nDisableSplash=N\n";
    // An empty winIni stands for the working association. The first three cases fail before the
    // INI file is touched; the last two fail after the program was started, so they expect the
    // values that are given back.
    const struct {
        const char* name;
        QByteArray winIni;
        const char* mode;
        QByteArray ini;
    } cases[] = {
        {"no association", "[Extensions]\ntxt=editor ^.txt\n", "", untouched},
        {"short association", "[Extensions]\nxaw=a.exe\n", "", untouched},
        {"program missing", "[Extensions]\nxaw=/nowhere/xantala.exe ^.xaw\n", "", untouched},
        {"ends at once", "", "exit", restored},
        {"never idle", "", "noidle", restored}, // last: it keeps running until the test ends
    };
    // Must be read before the loop, which overwrites this file with broken associations.
    const QByteArray association = FileBytes(winIni_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(programFile("ini"), untouched);
        WriteFile(winIni_, c.winIni.isEmpty() ? association : c.winIni);
        SetEnv("XAMDB_STANDIN_ACCOUNTING", c.mode);
        // Shortens the wait for the program to become idle, so that the last case ends soon.
        SetEnv("SOLVANTO_XAMDB_IDLE_MS", "400");
        EXPECT_EQ(Convert(), 3);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(FileBytes(programFile("ini")), c.ini);
        // The text is not a database at all, so it survives just when the conversion leaves the
        // file alone.
        EXPECT_EQ(FileBytes(appPath() + "XAData.mdb"), "earlier");
        EXPECT_FALSE(QFile::exists(appPath() + "export.args"));
        EXPECT_FALSE(QFile::exists(appPath() + "class.iif"));
    }
}

TEST_F(LaunchTest, ExporterThatCannotStartGivesFourAndClosesTheProgram) {
    WriteFile(appPath() + "XAData.mdb", "earlier");
    QFile::remove(appPath() + "export.exe");
    for (const bool byHand : {false, true}) {
        SCOPED_TRACE(byHand ? "program already running" : "program started by the library");
        // Removes the mark of the first round, which would otherwise satisfy the check in the
        // second.
        QFile::remove(programFile("closed"));
        if (byHand)
            StartAccountingByHand();
        const QByteArray ini = FileBytes(programFile("ini"));
        EXPECT_EQ(Convert(), 4);
        EXPECT_TRUE(messages().isEmpty());
        // Waits for the end of the program before its closed mark is looked for. A program that
        // the user had started is closed as well.
        EXPECT_TRUE(AccountingEnds());
        EXPECT_TRUE(QFile::exists(programFile("closed")));
        EXPECT_EQ(FileBytes(appPath() + "XAData.mdb"), "earlier");
        if (!byHand)
            EXPECT_EQ(Ini(),
                      "[PREFS]\nNewUser=Y\nAutoBackupFrequency=7\nTheme=Blue\n[Misc]\nDisableSplash=N\n");
        else
            EXPECT_EQ(FileBytes(programFile("ini")), ini);
    }
}

} // namespace
} // namespace xamdbtest
