#pragma once
// Sources written by the tests into a scratch folder, and tables shown as short texts to compare.
#include "platform/sources/Sources.h"
#include "tests/support/TestEnv.h"
#include <QByteArray>
#include <QStringList>
#include <chrono>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace sourcestest {

// "Name:Type" per field, e.g. "Amount:Double".
QStringList Header(const sources::TableData& t);
// One text per row, values joined by "|", Null shown as "~".
QStringList Rows(const sources::TableData& t);
QString TypeName(sources::FieldType type);
// The most memory this process, and the largest child process it waited for, has held so far; in MB.
long PeakMegabytes();
long PeakChildMegabytes();

// One of the reader's limits (SetReadingTimeLimit and the like) set while the object lives; the limit
// before it is put back at its end, so that a case that lowers it holds no later read to it.
class ReaderLimit {
public:
    using Setter = void (*)(std::chrono::milliseconds);
    using Getter = std::chrono::milliseconds (*)();
    ReaderLimit(Setter set, Getter get, std::chrono::milliseconds limit) : set_(set), before_(get()) {
        set_(limit);
    }
    ~ReaderLimit() { set_(before_); }
    ReaderLimit(const ReaderLimit&) = delete;
    ReaderLimit& operator=(const ReaderLimit&) = delete;

private:
    Setter set_;
    std::chrono::milliseconds before_;
};

class SourcesTest : public testsupport::TestEnv {
protected:
    void SetUp() override;
    void TearDown() override;
    // The processor time a reader may take, for the rest of the test.
    void limitReading(std::chrono::milliseconds limit);
    // The folder the test writes its sources into; ends with "/".
    QString folder() const { return folder_; }
    // Writes a file into the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // Reads one table of a source.
    static sources::TableData read(const QString& databaseName, const QString& table, const QString& connect);
    // The error a step raises, as number and text.
    static std::pair<int, QString> failure(const std::function<void()>& step);

private:
    QString folder_;
    std::chrono::milliseconds readingLimit_{};
};

} // namespace sourcestest
