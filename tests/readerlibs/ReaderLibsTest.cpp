// The readers' libraries are loaded at the first call of one of their functions: the call reaches the
// library's own function, and a library or function that is not there raises the program's error.
#include "platform/readerlibs/ReaderLibs.h"
#include "tests/support/Errors.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <shapefil.h>

TEST(ReaderLibsTest, AMissingLibraryOrFunctionRaisesItsError) {
    const struct {
        const char* soname;
        const char* function;
        int error;
    } cases[] = {
        {"libsolvanto-no-such-library.so.0", "DBFOpen", platform::err::DllLoadFailed},
        {"libshp.so.2", "NoSuchFunction", platform::err::DllEntryNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        EXPECT_EQ(testsupport::ErrorNumber([&] { readerlibs::Function(c.soname, c.function); }), c.error);
    }
    EXPECT_NE(readerlibs::Function("libshp.so.2", "DBFOpen"), nullptr);
}

// A table written and read back through the forwarded functions, which the test links instead of the
// library.
TEST(ReaderLibsTest, ForwardedCallsReachTheLibrary) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("t.dbf").toLocal8Bit();
    EXPECT_EQ(DBFOpen(dir.filePath("missing.dbf").toLocal8Bit().constData(), "rb"), nullptr);

    DBFHandle created = DBFCreate(path.constData());
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(DBFAddField(created, "NAME", FTString, 10, 0), 0);
    ASSERT_TRUE(DBFWriteStringAttribute(created, 0, 0, "Ann"));
    DBFClose(created);

    DBFHandle table = DBFOpen(path.constData(), "rb");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(DBFGetFieldCount(table), 1);
    EXPECT_EQ(DBFGetRecordCount(table), 1);
    char name[12] = {};
    int width = 0, decimals = 0;
    EXPECT_EQ(DBFGetFieldInfo(table, 0, name, &width, &decimals), FTString);
    EXPECT_STREQ(name, "NAME");
    EXPECT_EQ(width, 10);
    EXPECT_EQ(DBFGetNativeFieldType(table, 0), 'C');
    EXPECT_NE(DBFReadTuple(table, 0), nullptr);
    DBFClose(table);
}
