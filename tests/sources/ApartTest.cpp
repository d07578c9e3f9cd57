// Work run in a child process: its result, its error and its crash as the caller sees them.
#include "platform/sources/Apart.h"
#include "tests/sources/SourcesFixture.h"
#include <csignal>

namespace sourcestest {
namespace {

using namespace sources::detail;

TEST_F(SourcesTest, WorkApartReturnsItsResultErrorOrNothingWhenItCrashes) {
    sources::TableData t;
    t.fields = {{"Name", 0, sources::FieldType::Text, 20}, {"When", 1, sources::FieldType::Date, 0}};
    t.rows = {{platform::Value("Acme; [x]"), platform::Value(QDate(2004, 6, 1))},
              {platform::Value(), platform::Value()}};
    const auto result = RunApart([&] { return Pack(t); });
    ASSERT_TRUE(result.has_value());
    const sources::TableData back = UnpackTable(*result);
    EXPECT_EQ(Header(back), Header(t));
    EXPECT_EQ(Rows(back), Rows(t));

    EXPECT_EQ(failure([] { RunApart([]() -> QByteArray { throw platform::Error(3274, "bad"); }); }),
              std::make_pair(3274, QString("bad")));
    EXPECT_FALSE(RunApart([]() -> QByteArray {
                     std::raise(SIGSEGV);
                     return {};
                 }).has_value());
}

} // namespace
} // namespace sourcestest
