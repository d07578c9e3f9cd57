// The reader program: the binary kinds are read in it, started afresh (never a fork of the program), and
// a reader that fails, runs away or is missing refuses the file rather than harming the program.
#include "platform/sources/Apart.h"
#include "platform/runtime/Waiting.h"
#include "platform/sources/Readers.h"
#include "platform/ui/Pointer.h"
#include "tests/sources/SourcesFixture.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <atomic>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sourcestest {
namespace {

using namespace sources::detail;

std::atomic<int> Forks{0};

// Each seed of a binary kind as a file of a folder (or a database file), with the kind it is read as.
struct Seed {
    const char* seed;
    const char* file;
    const char* connect;
    bool folder;
};
constexpr Seed BinarySeeds[] = {
    {"paradox.db", "t.db", "Paradox;", true}, {"dbase.dbf", "t.dbf", "dBASE;", true},
    {"foxpro.dbf", "t.dbf", "FoxPro;", true}, {"lotus.wk1", "t.wk1", "Lotus;", true},
    {"excel.xls", "t.xls", "Excel;", false},  {"jet.mdb", "t.mdb", "Access", false},
    {"own.mdb", "t.mdb", "Access", false},
};

// The seed's content: the fuzz harness's first byte chooses the kind.
QByteArray SeedContent(const char* seed) {
    QFile f(QStringLiteral(SOLVANTO_SOURCE_DIR "/fuzz/sources/seeds/") + seed);
    return f.open(QIODevice::ReadOnly) ? f.readAll().mid(1) : QByteArray();
}

class ApartTest : public SourcesTest {
protected:
    void TearDown() override {
        SetReaderProgram({});
        platform::SetWaitingHook({});
        SourcesTest::TearDown();
    }
    // Writes the seed's file, and the memo file the FoxPro seed carries after a separator line.
    QString writeSeed(const Seed& s) {
        const QByteArray content = SeedContent(s.seed);
        const qsizetype cut = content.indexOf("\n--memo--\n");
        if (cut >= 0)
            write("t.fpt", content.mid(cut + 10));
        return write(s.file, content.left(cut < 0 ? content.size() : cut));
    }
    // Every table of the source a seed was written as.
    std::vector<sources::TableData> readAll(const Seed& s) {
        auto db = sources::OpenDatabase(s.folder ? folder() : folder() + s.file, s.connect);
        std::vector<sources::TableData> tables;
        for (const QString& name :
             s.folder ? QStringList{sources::TableNameOfFile(s.file)} : db->TableNames())
            tables.push_back(db->ReadTable(name));
        return tables;
    }
};

// A thread that holds a lock while the program forks leaves the child waiting for it for ever; a reader
// started with exec has no such lock. The program never forks to read.
TEST_F(ApartTest, BinaryKindsAreReadWithoutForkingTheProgram) {
    static const int registered = pthread_atfork([] { ++Forks; }, nullptr, nullptr);
    ASSERT_EQ(registered, 0);
    for (const Seed& s : BinarySeeds) {
        SCOPED_TRACE(s.seed);
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        writeSeed(s);
        const std::vector<sources::TableData> tables = readAll(s);
        ASSERT_FALSE(tables.empty());
        EXPECT_FALSE(tables.front().fields.empty());
    }
    EXPECT_EQ(Forks, 0);
}

// A reader that crashes, writes without end or takes all the memory it can is stopped, and the file
// refused; one that waits on something without end, taking no processor time, is stopped once its
// processor time has stood still for the idle limit, as one past its time.
TEST_F(ApartTest, AReaderThatFailsOrRunsAwayRefusesTheFile) {
    SetReaderProgram(QStringLiteral(STANDIN_READER));
    // The program's idle limit is a minute: a small one keeps the hang short, and holds only that case,
    // not the ordinary reads after it.
    const std::chrono::milliseconds programs = ReadingIdleLimit(), little(100);
    const struct {
        const char* name;
        std::chrono::milliseconds limit;
        const char* fault;
    } cases[] = {
        {"crash", programs, "cannot be read as a Paradox table"},
        {"flood", programs, "cannot be read as a Paradox table"},
        {"hog", programs, "cannot be read as a Paradox table"},
        {"hang", little, "takes longer to read than any source the program imports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString(c.name) + ".db", "");
        const ReaderLimit limit(SetReadingIdleLimit, ReadingIdleLimit, c.limit);
        const auto [number, text] = failure([&] { read(folder(), QString(c.name) + "#db", "Paradox;"); });
        EXPECT_EQ(number, 3274);
        EXPECT_EQ(text,
                  "External table isn't in the expected format: the file '" + path + "' " + c.fault + ".");
    }
    EXPECT_LT(PeakChildMegabytes(), 1100) << "the memory a reader may take";

    // The stand-in reads any other file as the reader program does: the answer, and an error raised there.
    write("t.db", SeedContent("paradox.db"));
    EXPECT_FALSE(read(folder(), "t#db", "Paradox;").fields.empty());
    const QString jet = write("t.mdb", SeedContent("jet.mdb"));
    EXPECT_EQ(failure([&] { read(jet, "Missing", "Access"); }).first, 3078);

    SetReaderProgram(folder() + "no-such-reader");
    EXPECT_EQ(failure([&] { read(folder(), "t#db", "Paradox;"); }).first, 3170);
}

// A reader whose processor time stands still for the idle limit is stopped and its file refused as one
// past its time, though it took processor time before; a reader at work is never stopped by that limit,
// however long it takes on the clock: one that spins for longer than the limit, and one that takes a
// little processor time between naps shorter than it.
TEST_F(ApartTest, OnlyAReaderWhoseProcessorTimeStandsStillIsStoppedForWaiting) {
    SetReaderProgram(QStringLiteral(STANDIN_READER));
    // The readers at work take longer than the idle limit on the clock however idle the machine (1.5 s of
    // processor time; ten naps of 150 ms), and go without the processor for far less than it however
    // busy (a process ready to run waits milliseconds for its turn, and a nap is 150 ms).
    const ReaderLimit idle(SetReadingIdleLimit, ReadingIdleLimit, std::chrono::seconds(1));
    const QByteArray seed = SeedContent("paradox.db");
    write("t.db", seed);
    const QStringList rows = Rows(read(folder(), "t#db", "Paradox;"));
    ASSERT_FALSE(rows.isEmpty());
    const struct {
        QString name;
        bool read;
    } cases[] = {
        {"spin300-hang", false},
        {"spin1500", true},
        {QStringList(10, "spin5-nap150").join('-'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = write(c.name + ".db", seed);
        QStringList got;
        const auto refusal = failure([&] { got = Rows(read(folder(), c.name + "#db", "Paradox;")); });
        if (c.read) {
            EXPECT_EQ(refusal.second, QString());
            EXPECT_EQ(got, rows);
        } else {
            EXPECT_EQ(refusal,
                      std::pair(3274, "External table isn't in the expected format: the file '" + path +
                                          "' takes longer to read than any source the program imports."));
        }
    }
}

// A file of a binary kind made 1 GB long (a sparse file: a hole after the content, or nothing but one)
// is read as far as its header points, or refused; never read whole, by the program or the reader.
TEST_F(ApartTest, GigabyteSparseFilesAreRefusedOrReadInLittleMemory) {
    const long peak = PeakMegabytes();
    // The peak of the children is the largest of any so far: it tells of these readers only when no
    // reader of an earlier test in this process took more (as each test runs apart under ctest).
    const long childPeak = PeakChildMegabytes();
    for (const Seed& s : BinarySeeds)
        for (const bool hole : {false, true}) {
            SCOPED_TRACE(std::string(s.seed) + (hole ? ", only a hole" : ", a hole after it"));
            QDir(folder()).removeRecursively();
            QDir().mkpath(folder());
            QFile f(hole ? write(s.file, {}) : writeSeed(s));
            const QStringList small = hole ? QStringList() : Rows(readAll(s).front());
            ASSERT_TRUE(f.resize(qint64(1) << 30));
            QElapsedTimer clock;
            clock.start();
            try {
                EXPECT_EQ(Rows(readAll(s).front()), small);
                EXPECT_FALSE(hole);
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.number, 3274) << e.description.toStdString();
            }
            EXPECT_LT(clock.elapsed(), 120000); // a reader never waits on the hole, however busy the machine
        }
    EXPECT_LT(PeakMegabytes() - peak, 100);
    if (childPeak < 200) {
        EXPECT_LT(PeakChildMegabytes(), 200);
    }
}

// A window that, each time it paints, notes the pointer shown and does what the test asks.
class PaintedWindow : public QWidget {
public:
    std::function<void()> onPaint;
    std::vector<Qt::CursorShape> pointers;

protected:
    void paintEvent(QPaintEvent*) override {
        const QCursor* shown = QGuiApplication::overrideCursor();
        pointers.push_back(shown ? shown->shape() : Qt::ArrowCursor);
        if (onPaint)
            onPaint();
    }
};

// While the reader works the window goes on painting under the hourglass: here the reader waits until a
// paint of the window lets it go, so the file is read only if the window painted meanwhile. The pointer
// is the program's own again after.
TEST_F(ApartTest, TheWindowPaintsUnderTheHourglassWhileTheReaderWorks) {
    SetReaderProgram(QStringLiteral(STANDIN_READER));
    ui::InstallWaitingHook();
    write("wait.db", SeedContent("paradox.db"));
    const QByteArray go = QFile::encodeName(folder() + "wait.go");
    ASSERT_EQ(mkfifo(go.constData(), 0600), 0);
    // Open for both, so that the reader's open never waits for a writer.
    const int release = ::open(go.constData(), O_RDWR);
    ASSERT_GE(release, 0);
    PaintedWindow window;
    window.show();
    QCoreApplication::processEvents();
    window.pointers.clear();
    window.onPaint = [&] { EXPECT_EQ(::write(release, "x", 1), 1); };
    window.update();

    const sources::TableData table = read(folder(), "wait#db", "Paradox;");
    EXPECT_FALSE(table.fields.empty());
    window.onPaint = nullptr;
    EXPECT_FALSE(window.pointers.empty());
    EXPECT_EQ(std::count(window.pointers.begin(), window.pointers.end(), Qt::WaitCursor),
              qsizetype(window.pointers.size()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    ::close(release);
}

// The request goes to the reader whole, whatever the length of its values: a table name far past the
// system's limit on a program's arguments gets the reader's own answer for a table the file lacks.
TEST_F(ApartTest, ATableNameOfAnyLengthReachesTheReader) {
    const QString jet = write("t.mdb", SeedContent("jet.mdb"));
    const QString name(2'000'000, QLatin1Char('x'));
    const auto [number, text] = failure([&] { read(jet, name, "Access"); });
    EXPECT_EQ(number, 3078);
    EXPECT_TRUE(text.startsWith("Cannot find the input table or query")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("'" + name + "'"));
}

} // namespace
} // namespace sourcestest
