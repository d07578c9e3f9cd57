/*
 * Runs the program's file helpers on real files in a fresh program folder and a scratch folder.
 * Nothing is launched: the fixture puts a recorder in place of the process starter, and the tests
 * compare the programs and arguments it collected. Dialogs are answered by a script, which must be
 * given its expectations before the helper is called. Tests that loop over cases reuse the same
 * folders and recorder, so they clear what an earlier case left, or rely on the order of the
 * cases.
 */
#include "core/Files.h"
#include "core/Registry.h"
#include "platform/shell/Launch.h"
#include "platform/ui/ProgressBar.h"
#include "tests/core_data/CoreDataEnv.h"
#include "tests/support/DialogScript.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <unistd.h>

using namespace Files_And_Stuff;
using namespace WINDOWS;

namespace {

// The user's own folder of temporary files inside the system temp folder.
QString KavoRoot() {
    return QString("Kavo-%1").arg(::getuid());
}

// Opening with WriteOnly empties a file that is already there, so this also resets content. The
// folder must exist, since QFile creates none. A failed ASSERT here leaves just this helper, and
// the calling test goes on.
void Touch(const QString& path, const QByteArray& content = {}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray Content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A program file the launcher accepts.
void MakeProgram(const QString& path) {
    Touch(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// Catches every launch made through the shell layer, so that a test can look at the program and
// its arguments without a process being run.
class FilesTest : public coretest::CoreDataEnv {
protected:
    struct Start {
        QString program;
        QStringList args;
    };
    // Grows through a whole test; loops clear it before each case so that index 0 is that case's
    // launch.
    std::vector<Start> started;

    void SetUp() override {
        CoreDataEnv::SetUp();
        // Returning true tells the caller that the launch succeeded. The third argument is not
        // recorded. The lambda holds this fixture's address, so it must not stay installed after
        // the test.
        shell::SetStarter([this](const QString& program, const QStringList& args, const QString&) {
            started.push_back({program, args});
            return true;
        });
    }
    void TearDown() override {
        // Both hooks outlive the fixture, while the functions in them may refer to it or to a
        // test's locals, so they are emptied before the next test starts.
        shell::SetStarter({});
        shell::SetOpenerLookup({});
        CoreDataEnv::TearDown();
    }
    QString systemTemp() const { return QDir::tempPath() + "/"; }
};

TEST_F(FilesTest, TempFilesLiveInThisCopysFolderInsideKavo) {
    // SetUp left core::TempFolder empty and the folder is now gone from disk, so the first
    // MakeTempFile has to choose the folder, create it and record it.
    QDir(systemTemp() + KavoRoot()).removeRecursively();
    const QString made = MakeTempFile();
    ASSERT_FALSE(made.isEmpty());
    EXPECT_TRUE(core::TempFolder.startsWith(systemTemp() + KavoRoot() + "/"));
    EXPECT_TRUE(made.startsWith(core::TempFolder));
    EXPECT_TRUE(QFileInfo(made).fileName().startsWith("KSV"));
    EXPECT_TRUE(made.endsWith(".tmp"));
    // size() is 0 for a file that does not exist as well; the count of 2 at the end is what shows
    // that both files were really created.
    EXPECT_EQ(QFileInfo(made).size(), 0);
    EXPECT_NE(MakeTempFile(), made);
    EXPECT_EQ(CountTempFiles(), 2);
}

TEST_F(FilesTest, CleanTempFilesCountsOnTheBarAndSparesOtherCopies) {
    QWidget host;
    ui::ProgressBar bar(&host);
    MakeTempFile();
    MakeTempFile();
    // Has the KSV prefix but not the .tmp ending: it is deleted without being counted in the
    // maximum, which makes three deletions against a Max of 2.
    Touch(core::TempFolder + "KSV1.log");
    // Has the ending but not the prefix, so it must survive.
    Touch(core::TempFolder + "other.tmp");
    const QString otherCopy = systemTemp() + KavoRoot() + "/1-0000abcd/"; // process 1 is always running
    QDir().mkpath(otherCopy);
    Touch(otherCopy + "KSV2.tmp");

    CleanTempFiles(&bar);
    EXPECT_EQ(bar.Max(), 2);
    EXPECT_EQ(bar.Value(), 2); // the third deletion steps past the maximum and is ignored
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(QDir(core::TempFolder).entryList(QDir::Files), QStringList({"other.tmp"}));
    EXPECT_TRUE(QFile::exists(otherCopy + "KSV2.tmp"));
}

TEST_F(FilesTest, CleanTempFilesWithoutTmpFilesLeavesTheBarAlone) {
    QWidget host;
    ui::ProgressBar bar(&host);
    bar.SetMax(7);
    bar.SetValue(3);
    // A log alone gives a count of zero .tmp files. The bar must then keep the 7 and 3 set above,
    // yet the log is deleted all the same.
    Touch(GetTempDir() + "KSV9.log");
    CleanTempFiles(&bar);
    EXPECT_EQ(bar.Max(), 7);
    EXPECT_EQ(bar.Value(), 3);
    EXPECT_FALSE(QFile::exists(GetTempDir() + "KSV9.log"));
}

TEST_F(FilesTest, FilePathAndFileTitle) {
    Touch(scratch("here.txt"));
    // Bare names depend on where the file is found: user.mdb in the program folder, here.txt in
    // the current folder. nowhere.xyz is in neither and gives an empty path, though still a title.
    // The expected folder is canonical because the temp folder may be reached through a symbolic
    // link.
    QDir::setCurrent(scratch(""));
    const QString app = core::AppPath;
    const struct {
        QString path;
        // The two paths differ by the closing separator, except at the root, where "/" stays in
        // both because removing it would leave nothing.
        QString withSlash, withoutSlash, title;
    } cases[] = {
        {"C:\\Data\\Letter.rtf", "C:\\Data\\", "C:\\Data", "Letter.rtf"},
        {"/home/u/Letter.rtf", "/home/u/", "/home/u", "Letter.rtf"},
        {"/Letter.rtf", "/", "/", "Letter.rtf"},
        {"/a/b.c/Letter", "/a/b.c/", "/a/b.c", "Letter"},
        {"user.mdb", app, app.chopped(1), "user.mdb"},
        {"here.txt", QDir(scratch("")).canonicalPath() + "/", QDir(scratch("")).canonicalPath(), "here.txt"},
        {"nowhere.xyz", "", "", "nowhere.xyz"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(GetFilePath(c.path, true), c.withSlash) << c.path.toStdString();
        EXPECT_EQ(GetFilePath(c.path, false), c.withoutSlash) << c.path.toStdString();
        EXPECT_EQ(GetFileTitleExt(c.path), c.title) << c.path.toStdString();
    }
    // A path through a folder that does not exist gives an empty text; one that exists comes back
    // canonical, with the "./" gone.
    EXPECT_EQ(GetLongPath(core::AppPath + "NoSuchFolder/user.mdb"), "");
    EXPECT_EQ(GetLongPath(core::AppPath + "./user.mdb"),
              QFileInfo(core::AppPath + "user.mdb").canonicalFilePath());
}

// The case "aab" tells this from a single pass. Replacing "ab" with "b" gives "ab", and the new
// search from the start finds "ab" again and leaves "b"; one pass would stop at "ab".
TEST_F(FilesTest, ReplaceTextSearchesAgainFromTheStart) {
    const struct {
        QString text, find, with, expected;
    } cases[] = {
        {"SELECT * FROM %TBL% WHERE %TBL%.ID = 1", "%TBL%", "Debts",
         "SELECT * FROM Debts WHERE Debts.ID = 1"},
        {"14/06/2004", "/", "-", "14-06-2004"},
        {"aab", "ab", "b", "b"},
        {"none here", "/", "-", "none here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(ReplaceText(c.text, c.find, c.with), c.expected) << c.text.toStdString();
    }
    // Both pairs would keep such a search going for ever: an empty text is found everywhere, and
    // "aa" contains the "a" it replaces. Error 5 is expected instead.
    for (const auto& [find, with] : {std::pair{"", "x"}, std::pair{"a", "aa"}}) {
        try {
            ReplaceText("abc", find, with);
            ADD_FAILURE() << "no error for " << find << " -> " << with;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number, 5);
        }
    }
}

TEST_F(FilesTest, PaymentSoundOnlyWhenSwitchedOnAndPresent) {
    const QString bin = scratch("bin");
    QDir().mkpath(bin);
    MakeProgram(bin + "/paplay");
    const QByteArray path = qgetenv("PATH");
    // With bin in front, a search of PATH finds this paplay first, whether or not the machine has
    // its own. The recorder keeps it from being run.
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);
    const QString sound = core::AppPath + "Sounds/Cashreg.wav";
    // The setting and the file are both needed: a switched-off sound that is present and a
    // switched-on one that is missing both stay silent. "-1" counts as on, just like "True".
    const struct {
        QString setting;
        bool present;
        bool plays;
    } cases[] = {{"False", true, false}, {"True", false, false}, {"-1", true, true}, {"True", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        started.clear();
        Registry::SaveSetting("Sounds", c.setting);
        // The sound file may be there from an earlier case, so each case starts without it.
        QFile::remove(sound);
        if (c.present)
            Touch(sound);
        PlaySoundFile();
        ASSERT_EQ(started.size(), c.plays ? 1u : 0u) << c.setting.toStdString() << c.present;
        if (c.plays) {
            EXPECT_EQ(started[0].args, QStringList({sound}));
        }
    }
    // The environment belongs to the whole process, so the old PATH is put back for the tests that
    // follow.
    qputenv("PATH", path);
}

TEST_F(FilesTest, WordProcessorGetsTheDocumentAsOneArgument) {
    const QString writer = scratch("my writer");
    MakeProgram(writer);
    // The blank in the program's path and the quotes in the document's name would split or change
    // a command line. Here the document must arrive as one argument, with its quotes and without
    // added ones.
    const QString document = scratch("Letter \"one\".rtf");
    Touch(document);
    Sql(QString("UPDATE Settings SET WPPath = '%1'").arg(writer));
    OpenInWordProcessor(document);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, writer);
    EXPECT_EQ(started[0].args, QStringList({document}));
}

TEST_F(FilesTest, WithoutAWordProcessorTheAssociationOpensTheDocument) {
    const QString document = scratch("Letter.rtf");
    Touch(document);
    const QString program = scratch("picked");
    MakeProgram(program);
    const struct {
        QString opener;   // the associated program; "" for none
        QString picked;   // the program chosen in the dialog; "" for Cancel
        QString expected; // the program started; "" for none
    } cases[] = {
        {"/usr/bin/opener", "", "/usr/bin/opener"},
        {"", program, program},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        started.clear();
        // The lookup refers to this case's c, so it is replaced on each pass and emptied in
        // TearDown.
        shell::SetOpenerLookup([&](const QString&) { return c.opener; });
        testsupport::DialogScript script;
        // The dialog is expected just when no program is associated; an associated program must be
        // used without asking.
        if (c.opener.isEmpty())
            script.expectOpenFile(c.picked);
        OpenInWordProcessor(document);
        script.verify();
        // An ASSERT, because started[0] below must not be read when nothing was launched.
        ASSERT_EQ(started.size(), c.expected.isEmpty() ? 0u : 1u) << c.opener.toStdString();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(started[0].program, c.expected);
            EXPECT_EQ(started[0].args, QStringList({document}));
        }
    }
}

TEST_F(FilesTest, ADocumentThatCannotBeOpenedIsReported) {
    testsupport::DialogScript script;
    script.expectMessage("Cannot Launch Word Proccessor!");
    OpenInWordProcessor(scratch("missing.rtf"));
    script.verify();
    EXPECT_EQ(script.asked()[0].style, 16);
    EXPECT_TRUE(started.empty());
}

TEST_F(FilesTest, ShellCopyAsksBeforeReplacingAndReportsAMissingSource) {
    Touch(scratch("a.txt"), "new");
    Touch(scratch("b.txt"), "old");
    const QString folder = scratch("folder");
    QDir().mkpath(folder);
    // A folder as destination receives the file under its own name without a question. An existing
    // file brings the question. The No case comes before the Yes case because it needs b.txt to
    // hold "old" still.
    const struct {
        QString destination;
        int answer; // 0: no question
        QString landed;
        QByteArray content;
    } cases[] = {
        {folder, 0, folder + "/a.txt", "new"},
        {scratch("b.txt"), ui::vbNo, scratch("b.txt"), "old"},
        {scratch("b.txt"), ui::vbYes, scratch("b.txt"), "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        testsupport::DialogScript script;
        if (c.answer)
            script.expectMessage("replace", c.answer);
        ShellFileOperation(nullptr, FO_COPY, scratch("a.txt"), c.destination, "Copying");
        script.verify();
        EXPECT_EQ(Content(c.landed), c.content) << c.destination.toStdString() << c.answer;
    }
    testsupport::DialogScript script;
    // A missing source is reported through the system's message, not the program's own, and leaves
    // no destination file behind.
    script.expectSystemMessage("gone.txt");
    ShellFileOperation(nullptr, FO_COPY, scratch("gone.txt"), scratch("c.txt"), "Copying");
    EXPECT_FALSE(QFile::exists(scratch("c.txt")));
}

TEST_F(FilesTest, CompactionKeepsTheDataAndLeavesACopyOnlyWhenAsked) {
    Sql("CREATE TABLE Filler (Text MEMO)");
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    for (int i = 0; i < 200; ++i)
        database->Execute(QString("INSERT INTO Filler VALUES ('%1')").arg(QString(2000, QChar('x'))));
    database->Close();
    // Deleted rows leave their space inside the file, which gives compaction something to return:
    // 190 of the 200 rows, about 380,000 characters of text.
    Sql("DELETE FROM Filler WHERE rowid > 10");
    // Taken after the deletion, so it holds the ten rows left and the saved queries, which must
    // read the same after compaction.
    const QStringList before = Rows("SELECT Name, SQL FROM SavedQueries") + Rows("SELECT * FROM Filler");
    const qint64 size = QFileInfo(core::DatabasePath).size();

    CompactDataFile(core::DatabasePath, false);
    EXPECT_LT(QFileInfo(core::DatabasePath).size(), size);
    EXPECT_EQ(Rows("SELECT Name, SQL FROM SavedQueries") + Rows("SELECT * FROM Filler"), before);
    EXPECT_EQ(CountTempFiles(), 0);
    // The flag decides whether a copy stays among the temp files: none after the first run, one
    // after this. The ".compacting" work file must be gone after both.
    CompactDataFile(core::DatabasePath, true);
    EXPECT_EQ(CountTempFiles(), 1);
    EXPECT_FALSE(QFile::exists(core::DatabasePath + ".compacting"));
}

// A file that is not a database gives a message with the error number and the path, and its bytes
// stay as they were.
TEST_F(FilesTest, FailedCompactionLeavesTheFileAsItWas) {
    const QString notADatabase = scratch("notes.mdb");
    Touch(notADatabase, "just some text");
    testsupport::DialogScript script;
    script.expectMessage("3049 The file '" + notADatabase + "' is damaged or is not a database.");
    CompactDataFile(notADatabase, false);
    script.verify();
    EXPECT_EQ(Content(notADatabase), "just some text");
}

} // namespace
