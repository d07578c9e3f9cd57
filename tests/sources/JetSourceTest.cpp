// Access files of the old engine, written by the tests' Jet writer, read through mdbtools.
#include "tests/sources/JetWriter.h"
#include "tests/sources/SourcesFixture.h"
#include <QProcess>
#include <cmath>

namespace sourcestest {
namespace {

using Type = JetWriter::Type;

// Tests share one database with two tables, Clients and Empty, so the same bytes serve mdbtools'
// own export, the reader under test and the damaged copies.
class JetSourceTest : public SourcesTest {
protected:
    // Row 1 fills every column and row 2 has only its ID. Rows 2 to 5 give six values for seven
    // columns, and the writer takes the missing Notes as Null. Rows 4 and 5 carry a NaN and an
    // infinity in Rate, which the writer stores bit for bit.
    QString writeJet() {
        JetWriter w;
        w.addTable("Clients",
                   {{"ID", Type::Long},
                    {"CompanyName", Type::Text},
                    {"Amount", Type::Currency},
                    {"Due", Type::Date},
                    {"Rate", Type::Double},
                    {"Count", Type::Integer},
                    {"Notes", Type::Memo}},
                   {{1, "Acme; [x] \"q\"", platform::Currency::fromDouble(12.5), QDate(2004, 6, 1), 2.25, 3,
                     "A longer note, with \"quotes\"; and [brackets]"},
                    {2, platform::Value(), platform::Value(), platform::Value(), platform::Value(),
                     platform::Value()},
                    {3, "Müller", platform::Currency::fromDouble(-1), QDate(1999, 12, 31), 0.5, -7},
                    {4, "NaN", platform::Value(), platform::Value(), std::nan(""), platform::Value()},
                    {5, "Inf", platform::Value(), platform::Value(), -HUGE_VAL, platform::Value()}});
        w.addTable("Empty", {{"A", Type::Text}}, {});
        return write("jet.mdb", w.write());
    }
};

// Checks the writer with a reader that is independent of the code under test, so that a fault in
// the written file is told apart from a fault in the reader.
TEST_F(JetSourceTest, TheWritersFileIsSoundForMdbtoolsOwnExport) {
    const QString path = writeJet();
    QProcess p;
    p.start("mdb-export", {path, "Clients"});
    // Also false when mdb-export cannot be started, so the test stops here instead of comparing
    // empty output.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString csv = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(csv.startsWith("ID,CompanyName,Amount,Due,Rate,Count")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("Müller")) << csv.toStdString();
}

TEST_F(JetSourceTest, TablesInCatalogOrderAndTheirValues) {
    const QString path = writeJet();
    // MSysObjects comes first because the writer gives the catalog a row for itself ahead of the
    // added tables.
    EXPECT_EQ(sources::OpenDatabase(path, "Access")->TableNames(),
              (QStringList{"MSysObjects", "Clients", "Empty"}));
    // The table is asked for in lower case and without a connect text: the name matches whatever
    // its case, and the kind of file is found without being told.
    const sources::TableData t = read(path, "clients", "");
    EXPECT_EQ(Header(t), (QStringList{"ID:Long", "CompanyName:Text", "Amount:Currency", "Due:Date",
                                      "Rate:Double", "Count:Integer", "Notes:Memo"}));
    EXPECT_EQ(Rows(t),
              (QStringList{
                  "1|Acme; [x] \"q\"|12.5|01/06/2004|2.25|3|A longer note, with \"quotes\"; and [brackets]",
                  "2|~|~|~|~|~|~", "3|Müller|-1|31/12/1999|0.5|-7|~",
                  // a number that is none is Null, as every other kind of file reads it
                  "4|NaN|~|~|~|~|~", "5|Inf|~|~|~|~|~"}));
    EXPECT_EQ(read(path, "Empty", "Access").RowCount(), 0u);
    EXPECT_EQ(failure([&] { read(path, "Missing", "Access"); }).first, 3078);
}

// The amounts at the edges of the range of money read as they are stored, the largest too, which a
// double would round past the range.
TEST_F(JetSourceTest, AmountsAtTheEdgesOfMoneyReadAsStored) {
    using platform::Currency;
    const Currency amounts[] = {Currency::fromUnits(std::numeric_limits<int64_t>::max()),
                                Currency::fromUnits(std::numeric_limits<int64_t>::min()),
                                Currency::fromUnits(12345), Currency::fromUnits(-1)};
    JetWriter w;
    std::vector<JetWriter::Row> rows;
    // The ID is taken from the size before the row is added, so the rows are numbered 1 to 4.
    for (const Currency& amount : amounts)
        rows.push_back({int(rows.size() + 1), amount});
    w.addTable("Money", {{"ID", Type::Long}, {"Amount", Type::Currency}}, rows);
    const sources::TableData t = read(write("money.mdb", w.write()), "Money", "");
    // Stops the test on a short table, since the loop below reads a row for each amount.
    ASSERT_EQ(t.RowCount(), std::size(amounts));
    for (size_t i = 0; i < std::size(amounts); ++i) {
        SCOPED_TRACE(amounts[i].units);
        const platform::Value read = t.At(i, 1);
        // The type is checked before the units, because a value read as Double could convert back
        // to Currency and hide that digits were lost on the way.
        ASSERT_EQ(read.type(), platform::Value::Type::Currency);
        EXPECT_EQ(read.toCurrency().units, amounts[i].units);
    }
}

TEST_F(JetSourceTest, DamagedFilesAreRefusedBeforeTheLibraryReadsThem) {
    // The undamaged bytes are read once; each case below is a changed or shortened copy of them.
    const QByteArray good = [&] {
        QFile f(writeJet());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QByteArray noCatalog = good;
    // Page 2 starts at byte 8192 and holds the definition of MSysObjects. Its first byte goes from
    // 0x02, a definition page, to 0x01, a data page.
    noCatalog[2 * 4096] = 0x01;
    QByteArray unknownVersion = good;
    // The header page keeps the version at 0x14, where the writer puts 1.
    unknownVersion[0x14] = 0x42;
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"cut inside a page", good.left(good.size() - 100)},
        {"only the header page", good.left(4096)},
        {"no catalog where it belongs", noCatalog},
        {"an unknown version", unknownVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write("bad.mdb", c.content);
        // Listing the tables is part of the step, so the error counts whether opening or listing
        // raises it.
        const auto [number, text] = failure([&] { sources::OpenDatabase(path, "Access")->TableNames(); });
        EXPECT_EQ(number, 3274);
        EXPECT_TRUE(text.contains("bad.mdb")) << text.toStdString();
    }
}

} // namespace
} // namespace sourcestest
