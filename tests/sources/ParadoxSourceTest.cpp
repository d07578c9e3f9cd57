// Paradox tables, written with pxlib.
#include "tests/sources/SourcesFixture.h"
#include <QFile>
#include <cstring>
extern "C" {
#include <paradox.h>
}

namespace sourcestest {
namespace {

// Tables are made by pxlib itself, so the damaged cases start from a file that is known to be well
// formed and differ from it only in the bytes a test changes.
class ParadoxSourceTest : public SourcesTest {
protected:
    // Name (alpha 20), Amount (number), Count (long), Due (date), Ok (logical); two records, the second
    // with every field empty.
    QString writeTable(const QString& name) {
        const QString path = folder() + name;
        pxdoc_t* doc = PX_new();
        const struct {
            const char* name;
            char type;
            int length;
        } spec[] = {{"Name", pxfAlpha, 20},
                    {"Amount", pxfNumber, 8},
                    {"Count", pxfLong, 4},
                    {"Due", pxfDate, 4},
                    {"Ok", pxfLogical, 1}};
        // The field list and its names come from the document's own allocator and are not freed
        // here, because the document takes them over.
        auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * 5, "fields"));
        for (int i = 0; i < 5; ++i)
            fields[i] = {PX_strdup(doc, spec[i].name), spec[i].type, spec[i].length, 0};
        EXPECT_GE(PX_create_file(doc, fields, 5, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB),
                  0);
        // The record is the sum of the field lengths, 20 + 8 + 4 + 4 + 1 = 37, so the fields start
        // at 0, 20, 28, 32 and 36. A change to the list above must be carried into these numbers.
        std::vector<char> record(37, 0);
        char text[] = "Acme; [x] \"q\"";
        PX_put_data_alpha(doc, record.data(), 20, text);
        PX_put_data_double(doc, record.data() + 20, 8, 12.5);
        PX_put_data_long(doc, record.data() + 28, 4, 3);
        // Days are counted with 1 January of year 1 as day 1.
        PX_put_data_long(doc, record.data() + 32, 4, 731733); // 1 June 2004
        PX_put_data_byte(doc, record.data() + 36, 1, 1);
        PX_put_record(doc, record.data());
        // Zero bytes mean an empty field, not the number 0: Paradox stores numbers with the sign
        // bit turned over, so a real 0 is not all zeros.
        std::vector<char> empty(37, 0);
        PX_put_record(doc, empty.data());
        // The document is closed before it is deleted, and before the path is returned to a test
        // that reads the file.
        PX_close(doc);
        PX_delete(doc);
        return path;
    }
};

// The folder is the database and the file is the table, with "#" standing for the dot in its name.
TEST_F(ParadoxSourceTest, TableReadsTypesAndNulls) {
    writeTable("clients.db");
    const sources::TableData t = read(folder(), "clients#db", "Paradox 4.x;");
    EXPECT_EQ(Header(t), (QStringList{"Name:Text", "Amount:Double", "Count:Long", "Due:Date", "Ok:Boolean"}));
    EXPECT_EQ(Rows(t), (QStringList{"Acme; [x] \"q\"|12.5|3|01/06/2004|True", "~|~|~|~|~"}));
}

TEST_F(ParadoxSourceTest, DamagedTablesAreRefusedBeforeTheLibraryReadsThem) {
    QFile f(writeTable("good.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QByteArray manyRecords = good;
    // The record count, low byte first: 16,777,215 records claimed in a file that holds two.
    manyRecords.replace(6, 4, QByteArray("\xff\xff\xff\x00", 4));
    QByteArray manyFields = good;
    // The field count becomes 255, where the table has five.
    manyFields.replace(0x21, 2, QByteArray("\xff\x00", 2));
    QByteArray index = good;
    index[4] = 1; // a primary index, not a table
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"empty", ""},
        {"text", QByteArray("Name,Amount\n").repeated(20)},
        {"header only", good.left(0x40)},
        {"more records than the file holds", manyRecords},
        {"more fields than the header holds", manyFields},
        {"an index file", index},
    };
    // Each case overwrites the same file, and the error must name it by its real name, with the
    // dot.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("bad.db", c.content);
        const auto [number, text] = failure([&] { read(folder(), "bad#db", "Paradox;"); });
        EXPECT_EQ(number, 3274);
        EXPECT_TRUE(text.contains("bad.db")) << text.toStdString();
    }
}

// A flipped bit in the keys where a password's checksum is kept, or in the version that says which key
// that is, is damage; only a checksum that a password gives means one.
TEST_F(ParadoxSourceTest, FlippedKeyBitsAreDamageNotAPassword) {
    QFile f(writeTable("good.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    // Returns a fresh copy with one bit turned over, so flips never add up from one case to the
    // next.
    const auto flipped = [&](int at, int bit) {
        QByteArray b = good;
        b[at] = char(b[at] ^ (1 << bit));
        return b;
    };
    // Eight bytes of eight bits give 64 files, each of which must be reported as a damaged header.
    for (const int at : {0x25, 0x26, 0x27, 0x28, 0x5C, 0x5D, 0x5E, 0x5F})
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(QStringLiteral("byte %1, bit %2").arg(at, 0, 16).arg(bit).toStdString());
            write("bad.db", flipped(at, bit));
            const auto [number, text] = failure([&] { read(folder(), "bad#db", "Paradox;"); });
            EXPECT_EQ(number, 3274);
            EXPECT_TRUE(text.contains("bad.db' has a damaged header")) << text.toStdString();
        }
    // Only the mention of a password is ruled out here. A flipped version may give another error
    // or none at all, in which case the text is empty and the check passes.
    for (int bit = 0; bit < 8; ++bit) {
        SCOPED_TRACE(QStringLiteral("version, bit %1").arg(bit).toStdString());
        write("bad.db", flipped(0x39, bit));
        EXPECT_FALSE(failure([&] { read(folder(), "bad#db", "Paradox;"); }).second.contains("password"));
    }

    QByteArray locked = good;
    // Replaces all four bytes from 0x5C together. Single flips in these bytes count as damage
    // above, while this value must be taken for a password's checksum; the error number is the
    // same, so only the text tells the two apart.
    locked.replace(0x5C, 4, QByteArray("\x0f\x1e\x3c\x5a", 4));
    write("locked.db", locked);
    const auto [number, text] = failure([&] { read(folder(), "locked#db", "Paradox;"); });
    EXPECT_EQ(number, 3274);
    EXPECT_TRUE(text.contains("locked.db' is protected by a password")) << text.toStdString();
}

} // namespace
} // namespace sourcestest
