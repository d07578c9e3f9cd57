// Every seed and every input the fuzzer once found crashing goes through the readers again.
#include "fuzz/sources/Harness.h"
#include "tests/sources/SourcesFixture.h"
#include <QDir>
#include <QFile>

namespace sourcestest {
namespace {

TEST_F(SourcesTest, FuzzSeedsAndFoundCrashesReadWithoutHarm) {
    const QString root = QStringLiteral(SOLVANTO_SOURCE_DIR "/fuzz/sources/");
    int replayed = 0;
    for (const char* sub : {"seeds", "crashes"}) {
        const QDir dir(root + sub);
        for (const QString& name : dir.entryList(QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            fuzzsources::ReadInput(f.readAll());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0); // the seeds are where the test looks
}

} // namespace
} // namespace sourcestest
