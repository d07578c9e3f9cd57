/*
 * Checks how programs, documents, links, help pages and sounds are started, mostly without
 * starting anything. The fixture installs a starter that records each request in calls and answers
 * with startSucceeds, and a look-up that answers with opener; tests change these between steps to
 * bring about each failure. PATH is pointed at scratch folders to decide which programs can be
 * found. The tear-down puts the starter, the look-up and PATH back.
 */
#include "platform/shell/Launch.h"
#include "platform/runtime/Error.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct Call {
    QString program;
    QStringList args;
    QString workingDir;
};

// Records every start instead of starting anything; the desktop's opener is a name we choose.
class LaunchTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        // Several tests replace PATH, which the whole process shares, so the old value is kept for
        // TearDown.
        savedPath_ = qgetenv("PATH");
        shell::SetStarter([this](const QString& program, const QStringList& args, const QString& dir) {
            // The request is recorded before the answer is given, so a start that fails counts in
            // calls too.
            calls.push_back({program, args, dir});
            return startSucceeds;
        });
        shell::SetOpenerLookup([this](const QString&) { return opener; });
    }
    void TearDown() override {
        // Both functions hold a pointer to this fixture, so they must be gone before it is
        // destroyed; null brings back the real starter and look-up.
        shell::SetStarter(nullptr);
        shell::SetOpenerLookup(nullptr);
        qputenv("PATH", savedPath_);
        TestEnv::TearDown();
    }
    QString put(const QString& name, bool executable = false) {
        // The name may include folders, as in "bin/writer", and these are made first.
        QDir().mkpath(QFileInfo(scratch(name)).absolutePath());
        QFile f(scratch(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        return f.fileName();
    }
    static int errorOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const platform::Error& e) {
            return e.number;
        }
        return 0;
    }

    std::vector<Call> calls;
    bool startSucceeds = true;
    // Empty stands for a desktop where no program handles the document or link.
    QString opener = "/usr/bin/xdg-open";

private:
    QByteArray savedPath_;
};

TEST_F(LaunchTest, ProgramsGetAnArgumentList) {
    const QString writer = put("bin/writer", true);
    // Spaces and quotes in the name show that the path travels as one argument, with no quoting or
    // splitting on the way.
    const QString letter = put("My Letters/Letter \"one\".rtf");
    shell::OpenWithProgram(writer, letter);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, writer);
    EXPECT_EQ(calls[0].args, QStringList{letter});
    EXPECT_EQ(calls[0].workingDir, scratch("My Letters"));

    // With only this folder on PATH, the bare name "writer" must be turned into the full path that
    // the starter receives.
    qputenv("PATH", scratch("bin").toLocal8Bit());
    shell::StartProgram("writer", {"-n", "a b"}, "/tmp");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].program, writer);
    EXPECT_EQ(calls[1].args, (QStringList{"-n", "a b"}));

    // The starter still answers true here, so these two errors come from finding the program, not
    // from starting it; once it answers false, the number is 5.
    EXPECT_EQ(errorOf([] { shell::StartProgram("no-such-writer"); }), 53);
    EXPECT_EQ(errorOf([&] { shell::StartProgram(letter); }), 53) << "not executable";
    startSucceeds = false;
    EXPECT_EQ(errorOf([&] { shell::OpenWithProgram(writer, letter); }), 5);
}

TEST_F(LaunchTest, OpenDocumentResults) {
    const QString letter = put("Letter.rtf");
    // OpenDocument returns a code for a missing file instead of raising an error, and asks for no
    // start: the next call is the first one recorded.
    EXPECT_EQ(shell::OpenDocument(scratch("missing.rtf")), shell::SE_ERR_FNF);
    EXPECT_EQ(shell::OpenDocument(letter, "/srv"), shell::ShellStarted);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, "/usr/bin/xdg-open");
    EXPECT_EQ(calls[0].args, QStringList{letter});
    EXPECT_EQ(calls[0].workingDir, "/srv");

    startSucceeds = false;
    EXPECT_EQ(shell::OpenDocument(letter), shell::SE_ERR_ACCESSDENIED);
    opener.clear();
    EXPECT_EQ(shell::OpenDocument(letter), shell::SE_ERR_NOASSOC);
    // Two starts were asked for, the one that worked and the one that failed; without an opener
    // the starter is not reached.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LaunchTest, LinksOpenWithTheProgramForTheirScheme) {
    EXPECT_EQ(shell::OpenLink("mailto:help@example.com"), shell::ShellStarted);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, "/usr/bin/xdg-open");
    EXPECT_EQ(calls[0].args, QStringList{"mailto:help@example.com"});
    startSucceeds = false;
    EXPECT_EQ(shell::OpenLink("http://www.example.com"), shell::SE_ERR_ACCESSDENIED);
    opener.clear();
    EXPECT_EQ(shell::OpenLink("http://www.example.com"), shell::SE_ERR_NOASSOC);
    EXPECT_EQ(calls.size(), 2u);
}

// The desktop is asked for the scheme's handler; an empty answer means that no program handles it.
TEST_F(LaunchTest, TheDesktopIsAskedForTheHandlerOfALinksScheme) {
    // The real look-up runs from here on, against the scripts below, while the recording starter
    // stays in place.
    shell::SetOpenerLookup(nullptr);
    const QString bin = scratch("bin");
    QDir().mkpath(bin);
    const auto script = [&](const QString& name, const QByteArray& body) {
        QFile f(bin + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    script("xdg-open", "exit 0");
    // The scheme is the third argument. The script prints a handler for http and nothing for
    // mailto, and ends with 0 both times, so only its output tells the two apart.
    script("xdg-mime", "[ \"$3\" = x-scheme-handler/http ] && echo browser.desktop; exit 0");
    // The scripts still run with nothing else on PATH: their interpreter has a full path, and "[",
    // echo and exit are built into the shell.
    qputenv("PATH", bin.toLocal8Bit());
    EXPECT_EQ(shell::OpenLink("http://www.example.com"), shell::ShellStarted);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, bin + "/xdg-open");
    EXPECT_EQ(shell::OpenLink("mailto:help@example.com"), shell::SE_ERR_NOASSOC);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(LaunchTest, HelpOpensItsPages) {
    // The help file's name leads to a page beside it, found without regard to case (Solvanto.hlp
    // opens solvanto.HTML), or to index.html in a folder of that name (Guide.hlp opens
    // Guide/index.html).
    const QString page = put("app/solvanto.HTML");
    const QString guide = put("app/Guide/index.html");
    const struct {
        QString helpFile;
        int command;
        QString opened; // "" when nothing is opened
        int error;
    } cases[] = {
        {scratch("app/Solvanto.hlp"), shell::HELP_CONTENTS, page, 0},
        {scratch("app\\Guide.hlp"), shell::HELP_CONTEXT, guide, 0},
        {scratch("app/Solvanto.hlp"), shell::HELP_QUIT, "", 0},
        {scratch("app/Missing.hlp"), shell::HELP_CONTENTS, "", 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        calls.clear();
        EXPECT_EQ(errorOf([&] { shell::ShowHelp(c.helpFile, c.command); }), c.error)
            << c.helpFile.toStdString();
        // The page is the first argument given to the opener; with no call recorded, the empty
        // string matches the cases that open nothing.
        EXPECT_EQ(calls.empty() ? QString() : calls[0].args.value(0), c.opened) << c.helpFile.toStdString();
    }
}

TEST_F(LaunchTest, SoundPlaysWithTheFirstPlayerFound) {
    const QString wav = put("Sounds/Cashreg.wav");
    // The players are listed out of their order of preference on purpose: paplay is taken before
    // aplay, and aplay before pw-play. With none of them present nothing is started and no error
    // is raised.
    const struct {
        QStringList players;
        QString expected;
    } cases[] = {
        {{"pw-play", "aplay", "paplay"}, "paplay"},
        {{"pw-play", "aplay"}, "aplay"},
        {{"pw-play"}, "pw-play"},
        {{}, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case has its own folder, so that a player made for an earlier case cannot be found
        // in a later one.
        const QString bin = QString("players%1").arg(i);
        QDir().mkpath(scratch(bin));
        for (const QString& p : cases[i].players)
            put(bin + "/" + p, true);
        qputenv("PATH", scratch(bin).toLocal8Bit());
        calls.clear();
        shell::PlaySoundFile(wav);
        shell::PlaySoundFile(scratch("Sounds/missing.wav"));
        // At most one start for the two calls: the missing sound file is passed over silently.
        ASSERT_EQ(calls.size(), cases[i].expected.isEmpty() ? 0u : 1u) << i;
        if (!calls.empty()) {
            EXPECT_EQ(calls[0].program, scratch(bin + "/" + cases[i].expected));
            EXPECT_EQ(calls[0].args, QStringList{wav});
        }
    }
}

TEST_F(LaunchTest, TheRealStarterStartsPrograms) {
    shell::SetStarter(nullptr);
    EXPECT_NO_THROW(shell::StartProgram("true"));
}

} // namespace
