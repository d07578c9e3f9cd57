// How values are converted when fields are set and read, tables defined, and text compared.
#include "tests/db/DbFixture.h"

using namespace dbtest;
using platform::Currency;
using platform::Value;

namespace {

using StorageTest = DbFixture;

// Sets one field of debt 1 and returns what is stored (as SQLite holds it) and what reads back.
struct Stored {
    // The SQLite type and the value joined by a colon, such as "integer:7" or "null:null", so that
    // a case fails when the value is right but held as the wrong type.
    QString raw;
    Value back;
};

// Both results come from recordsets opened after Update, so they show what reached the file and
// not what the edit still holds. The two reads differ on purpose: the first asks SQLite itself
// through an expression, the second goes through the column and so through its conversion on
// reading.
Stored SetDebtField(db::Database& database, const QString& field, const Value& value) {
    auto rs = database.OpenRecordset("SELECT * FROM Debts WHERE ID = 1");
    rs->Edit();
    rs->SetField(field, value);
    rs->Update();
    // In SQL, joining anything to NULL gives NULL, so coalesce puts the word null in its place and
    // the type still shows. The brackets let a field name hold a space.
    auto raw = database.OpenRecordset(
        QString("SELECT typeof([%1]) || ':' || coalesce([%1], 'null') FROM Debts WHERE ID = 1").arg(field));
    return {raw->Field(0).toString(),
            database.OpenRecordset("SELECT * FROM Debts WHERE ID = 1")->Field(field)};
}

// Each case checks both ends of the conversion, since the two may differ: -1 set in Paid is stored
// as 1 and reads back as True. Dates given as text are read day first, so "05/04/2001" is 5 April.
// Currency units are ten-thousandths: £1,234.50 is 12345000 units, and 2.00005 is rounded to four
// decimals, 20001 units. Leading zeros of an invoice number survive because the column holds text.
TEST_F(StorageTest, AssignedValuesAreConvertedByColumnType) {
    const struct {
        const char* field;
        Value value;
        const char* raw;
        Value back;
    } cases[] = {
        {"DebtDate", Value("05/04/2001"), "text:2001-04-05", Value(QDate(2001, 4, 5))},
        {"DebtDate", Value(QDate(2004, 6, 14)), "text:2004-06-14", Value(QDate(2004, 6, 14))},
        {"DebtDate", Value(testsupport::FixedNow()), "text:2004-06-14 10:30:00",
         Value(testsupport::FixedNow())},
        {"DebtDate", Value(), "null:null", Value()},
        {"DebtAmount", Value("£1,234.50"), "real:1234.5", Value(Currency::fromUnits(12345000))},
        {"DebtAmount", Value(2.00005), "real:2.0001", Value(Currency::fromUnits(20001))},
        {"DebtAmount", Value("7"), "integer:7", Value(Currency::fromUnits(70000))},
        {"Paid", Value("True"), "integer:1", Value(true)},
        {"Paid", Value("false"), "integer:0", Value(false)},
        {"Paid", Value(-1), "integer:1", Value(true)},
        {"Paid", Value("0"), "integer:0", Value(false)},
        {"ContactID", Value("12"), "integer:12", Value(12)},
        {"ContactID", Value(2.5), "integer:2", Value(2)}, // rounds half to even
        {"Rate", Value("0.25"), "real:0.25", Value(0.25)},
        {"InvoiceNum", Value(12), "text:12", Value("12")},
        {"InvoiceNum", Value("0012"), "text:0012", Value("0012")},
    };
    auto database = Open();
    // Every case overwrites the same row but reads only the field it has just set, so the cases
    // don't depend on their order.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        const Stored stored = SetDebtField(*database, c.field, c.value);
        EXPECT_EQ(stored.raw, c.raw) << c.field << " " << c.value.toString().toStdString();
        EXPECT_EQ(stored.back, c.back) << c.field << " " << c.value.toString().toStdString();
    }
}

// Money is kept as a double, which past 2^53 ten-thousandths holds only some of them: an amount reads
// back as the shortest decimal of the double kept, which is the amount as written up to fifteen digits,
// and the edges of the range read back as themselves. A number past the range raises Overflow.
TEST_F(StorageTest, AmountsNearTheEdgesOfMoneyReadBackAsNearAsTheStorageKeepsThem) {
    // The expected amounts are in units of a ten-thousandth, so 922337203685477.5 is
    // 9223372036854775000. For scale, 2^53 units are about 900,719,925,474.10: the case near 9 x
    // 10^11 lies just below that, and the larger ones lie where neighbouring amounts can share one
    // double.
    const struct {
        const char* label;
        Value value;
        int64_t back; // units
    } cases[] = {
        {"the highest", Value(Currency::fromUnits(INT64_MAX)), INT64_MAX},
        {"the lowest", Value(Currency::fromUnits(INT64_MIN)), INT64_MIN},
        {"the highest as text", Value("922337203685477.5807"), INT64_MAX},
        {"a double within the highest", Value(922337203685477.5), 9223372036854775000},
        {"digits a double does not keep", Value(Currency::fromUnits(1234567890123456789)),
         1234567890123456700}, // the double kept is 123456789012345.671875
        {"sixteen digits", Value("5000000000000.70"), 50000000000007000},
        {"sixteen digits below zero", Value("-5000000000000.70"), -50000000000007000},
        {"near 10^14", Value("99999999999998.9"), 999999999999989000},
        {"near 9 x 10^11", Value("900000000000.07"), 9000000000000700},
        {"thousandths", Value("2000000000000.003"), 20000000000000030},
    };
    auto database = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SetDebtField(*database, "DebtAmount", c.value).back, Value(Currency::fromUnits(c.back)));
    }
    // The range is checked when the field is set, before Update. The first amount is a single unit
    // past the highest, 922337203685477.5807, and is given as text because a double could not tell
    // the two apart.
    auto rs = database->OpenRecordset("Debts");
    rs->Edit();
    EXPECT_EQ(ErrorNumber([&] { rs->SetField("DebtAmount", "922337203685477.5808"); }), 6);
    EXPECT_EQ(ErrorNumber([&] { rs->SetField("DebtAmount", -922337203685477.75); }), 6);
    rs->CancelUpdate();
    rs.reset();
    // Plain SQL goes round the conversion in SetField, so the number reaches the file and the
    // error comes on reading. Doubles of this size are 0.125 apart: the highest amount is kept as
    // 922337203685477.625, which must still read back, and .75 is the very next double, which must
    // not.
    database->Execute("UPDATE Debts SET DebtAmount = 922337203685477.75 WHERE ID = 1");
    EXPECT_EQ(ErrorNumber([&] { Scalar("SELECT DebtAmount FROM Debts WHERE ID = 1"); }), 6);
}

// A number past the range of money in a money column (which only other programs write) raises Overflow
// in the program's own database; a file to import from reads it as the number it is.
TEST_F(StorageTest, AMoneyNumberPastTheRangeRaisesHereAndReadsAsItIsFromASource) {
    // The second number fits a 64-bit integer, but as a whole amount of money it is ten thousand
    // times past the highest. The two columns thus cover a real and an integer out of range.
    Open()->Execute("UPDATE Debts SET DebtAmount = 1e300, [Amount Due] = 9223372036854775807 WHERE ID = 1");
    for (const char* column : {"DebtAmount", "[Amount Due]"}) {
        SCOPED_TRACE(column);
        const QString sql = QString("SELECT %1 FROM Debts WHERE ID = 1").arg(column);
        EXPECT_EQ(ErrorNumber([&] { Scalar(sql); }), 6);
        // The same file opened read-only gives plain doubles in place of the error. The column is
        // wrapped in a QString so that the comparison is of text and not of pointers.
        EXPECT_EQ(db::DBEngine::OpenReadOnly(path())->OpenRecordset(sql)->Field(0),
                  Value(QString(column) == "DebtAmount" ? 1e300 : 9223372036854775807.0));
    }
}

// Two kinds of failure are kept apart: text that does not read as the column's type gives 3421,
// while a value of a kind the column does not take, such as a Boolean for a date, gives 13. An
// empty text is not a null here: it raises for a date, whereas an empty Value is stored as null.
TEST_F(StorageTest, ValuesThatDoNotConvertRaiseTheirErrors) {
    const struct {
        const char* field;
        Value value;
        int error;
    } cases[] = {
        {"DebtDate", Value("31/02/2004"), 3421},
        {"DebtDate", Value(""), 3421},
        {"DebtDate", Value(true), 13},
        {"DebtAmount", Value("lots"), 3421},
        {"DebtAmount", Value(QDate(2004, 1, 1)), 13},
        {"Paid", Value("maybe"), 3421},
        {"ContactID", Value("1x"), 3421},
        {"InvoiceNum", Value("12345678901"), 3163},
        {"ID", Value(5), 3164},
    };
    auto database = Open();
    auto rs = database->OpenRecordset("Debts");
    rs->Edit();
    // All the cases run inside one edit. A refused value must leave that edit open and usable,
    // which the SetField and Update after the loop rely on.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(ErrorNumber([&] { rs->SetField(c.field, c.value); }), c.error) << c.field;
    }
    rs->SetField("InvoiceNum", "1234567890"); // exactly as long as the column
    rs->Update();
}

TEST_F(StorageTest, TablesAreCreatedListedAndDeleted) {
    using db::FieldType;
    auto database = Open();
    database->CreateTable("Temp", {{"ID", FieldType::Counter},
                                   {"Name", FieldType::Text, 20},
                                   {"Owed", FieldType::Currency},
                                   {"When", FieldType::DateTime},
                                   {"Done", FieldType::YesNo},
                                   {"Notes", FieldType::Memo},
                                   {"Count", FieldType::Long},
                                   {"Rate", FieldType::Double}});
    // Table names are matched without regard to case: "temp" collides with "Temp" here, and "TEMP"
    // finds its fields below.
    EXPECT_EQ(ErrorNumber([&] { database->CreateTable("temp", {{"x", FieldType::Long}}); }), 3010);
    EXPECT_TRUE(database->TableNames().contains("Temp"));
    EXPECT_FALSE(database->TableNames().contains("SavedQueries"));
    const auto fields = database->Fields("TEMP");
    // This has to stop the test on failure, because the loop below indexes eight fields.
    ASSERT_EQ(fields.size(), 8u);
    const FieldType types[] = {FieldType::Counter, FieldType::Text, FieldType::Currency, FieldType::DateTime,
                               FieldType::YesNo,   FieldType::Memo, FieldType::Long,     FieldType::Double};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(fields[i].position, i);
        EXPECT_EQ(fields[i].type, types[i]) << fields[i].name.toStdString();
    }
    EXPECT_EQ(fields[1].name, "Name");
    EXPECT_EQ(fields[1].size, 20);
    // Memo text stays text, however numeric it looks.
    auto rs = database->OpenRecordset("Temp");
    rs->AddNew();
    // The counter's value can be read as soon as AddNew has run, before the row is written.
    EXPECT_EQ(rs->Field("ID").toLong(), 1);
    rs->SetField("Notes", "0012");
    rs->Update();
    EXPECT_EQ(Scalar("SELECT Notes FROM Temp").toString(), "0012");
    // Update has ended the edit, so the missing edit is reported and not the length, although 21
    // characters are also one too many for the column.
    EXPECT_EQ(ErrorNumber([&] { rs->SetField("Name", QString(21, 'x')); }), 3020);
    // SQLite does not drop a table that a statement is still reading, so the recordset is closed
    // first.
    rs->Close();
    database->DeleteTable("Temp");
    EXPECT_EQ(ErrorNumber([&] { database->DeleteTable("Temp"); }), 3078);
    EXPECT_EQ(ErrorNumber([&] { database->Fields("Temp"); }), 3078);
}

// The rows a RowWriter adds hold what the same values hold as parameters of a query. A row that fails
// is reported by the Add or Flush that writes its group, and the other rows of the group go in.
TEST_F(StorageTest, RowWriterStoresValuesAsParametersAre) {
    const Value values[] = {Value(),
                            Value(true),
                            Value(-42),
                            Value(2.5),
                            Value(Currency::fromDouble(12.3456)),
                            Value(QDate(2004, 6, 1)),
                            Value(testsupport::FixedNow()),
                            Value(QDate(12345, 1, 2)),
                            Value("0012"),
                            Value(QString::fromUtf8("Zoë \"O'Neill\" ; [x]")),
                            Value("")};
    auto database = Open();
    // Written and Bound have no declared type, so SQLite keeps each value in the type it was given
    // and typeof can show a difference. NOT NULL on K gives the test a way to make a single row
    // fail.
    database->Execute("CREATE TABLE Pairs (K INTEGER NOT NULL, Written, Bound)");
    {
        db::RowWriter writer(*database, "Pairs", {"K", "Written"});
        for (int i = 0; i < int(std::size(values)); ++i)
            writer.Add({Value(i), values[i]});
        // The second group of sixteen holds a row without a key.
        QList<int> failed;
        // The eleven values and the keys 100 to 104 fill the first group of sixteen. The keys 105
        // to 120 fill the second, so the row spoilt at 105 is reported only by the Add of 120,
        // which completes the group. Of these 21 rows 20 are stored, the row of 120 among them.
        for (int k = 100; k <= 120; ++k)
            if (ErrorNumber([&] { writer.Add({k == 105 ? Value() : Value(k), Value("row")}); }) != 0)
                failed << k;
        EXPECT_EQ(failed, QList<int>{120});
        writer.Add({Value(200), Value("flushed")});
        writer.Add({Value(201), Value()});
        EXPECT_EQ(ErrorNumber([&] { writer.Flush(); }), 0);
        // A failing Flush still writes the good row of its group, so 202 is found below.
        writer.Add({Value(), Value("no key")});
        writer.Add({Value(202), Value()});
        EXPECT_NE(ErrorNumber([&] { writer.Flush(); }), 0);
        writer.Add({Value(203), Value()}); // dropped with the writer, never flushed
    }
    EXPECT_EQ(Rows("SELECT count(*) FROM Pairs WHERE K BETWEEN 100 AND 120"), "20");
    EXPECT_EQ(Rows("SELECT K FROM Pairs WHERE K >= 200"), "200;201;202");
    auto bind = database->CreateQueryDef(QString(), "UPDATE Pairs SET Bound = :v WHERE K = :k");
    for (int i = 0; i < int(std::size(values)); ++i) {
        bind->SetParameter("k", i);
        bind->SetParameter("v", values[i]);
        bind->Execute();
    }
    // IS NOT also compares nulls, where <> would give null and hide a difference. The types are
    // compared as well, because SQLite holds 1 and 1.0 to be equal.
    EXPECT_EQ(Rows("SELECT K FROM Pairs WHERE K < 99 AND (Written IS NOT Bound OR typeof(Written) <> "
                   "typeof(Bound))"),
              "");
    EXPECT_EQ(Rows("SELECT K FROM Pairs WHERE Written = '2004-06-14 10:30:00'"), "6");
    db::RowWriter late(*database, "Pairs", {"K"});
    database->Close();
    // A closed database is noticed by Add itself, even though one row is far from filling a group.
    EXPECT_EQ(ErrorNumber([&] { late.Add({Value(300)}); }), 3420);
}

TEST_F(StorageTest, TextComparesGroupsAndSortsWithoutRegardToCase) {
    auto database = Open();
    // SQLite's own NOCASE folds only the letters A to Z, so the ü checks that the program's
    // comparison goes further. The two spellings count as one name, which with the third contact's
    // makes two distinct names.
    database->Execute("UPDATE Contacts SET LastName = 'Müller' WHERE ContactID = 1");
    database->Execute("UPDATE Contacts SET LastName = 'MÜLLER' WHERE ContactID = 2");
    EXPECT_EQ(Rows("SELECT count(*) FROM Contacts WHERE FirstName = 'ANN'"), "1");
    EXPECT_EQ(Rows("SELECT CompanyName, count(*) FROM Contacts GROUP BY CompanyName ORDER BY 1"),
              "Acme|2;Zeta|1");
    EXPECT_EQ(Rows("SELECT count(DISTINCT LastName) FROM Contacts"), "2");
    EXPECT_EQ(Rows("SELECT FirstName FROM Contacts ORDER BY CompanyName DESC, FirstName"), "Cy;Ann;Bob");
}

} // namespace
