// dBASE and FoxPro tables: fixtures written with shapelib and with python3-dbf.
#include "tests/sources/SourcesFixture.h"
#include <QFile>
#include <QProcess>
#include <shapefil.h>

namespace sourcestest {
namespace {

// Builds real tables in the test's own folder, reads them back through the source layer, and
// compares headers and rows as flat strings, or the error number when a read must fail. The
// shapelib helper gives a byte layout known in advance, so it also serves as the sound file that
// the damage cases alter. The python helper supplies field types and memo files. Both must finish
// and close their files before a read begins.
class DbfSourceTest : public SourcesTest {
protected:
    // Runs a python3-dbf script in the source folder.
    void python(const QString& script) {
        // A failed ASSERT here returns from this helper only; the calling test goes on, and its
        // reads then fail for want of the table.
        QProcess p;
        p.setWorkingDirectory(folder());
        p.start("/usr/bin/python3", {"-c", "import dbf, datetime\n" + script});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    // A dBASE III table written by shapelib: a text, two numbers, a date, a logical; the third record
    // deleted; the language byte saying DOS code page 850.
    QString writeShapelibTable() {
        const QString path = folder() + "clients.dbf";
        DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
        DBFAddField(h, "NAME", FTString, 20, 0);
        DBFAddField(h, "AMOUNT", FTDouble, 10, 2);
        DBFAddField(h, "COUNT", FTInteger, 5, 0);
        DBFAddNativeFieldType(h, "DUE", 'D', 8, 0);
        DBFAddNativeFieldType(h, "OK", 'L', 1, 0);
        DBFWriteStringAttribute(h, 0, 0, "M\x81ller; [x] \"q\"");
        DBFWriteDoubleAttribute(h, 0, 1, 12.5);
        DBFWriteIntegerAttribute(h, 0, 2, 3);
        char due[] = "20040601";
        DBFWriteAttributeDirectly(h, 0, 3, due);
        DBFWriteLogicalAttribute(h, 0, 4, 'T');
        // Record 1 holds nothing but nulls, so every field type's empty form is read back, the
        // text one included.
        for (int f = 0; f < 5; ++f)
            DBFWriteNULLAttribute(h, 1, f);
        DBFWriteStringAttribute(h, 2, 0, "Gone");
        DBFMarkRecordDeleted(h, 2, 1);
        DBFClose(h);
        // The patch comes after DBFClose, once shapelib has finished writing the header. ReadWrite
        // keeps the content, where WriteOnly alone would truncate the file.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(29);
        f.write("\x02", 1);
        return path;
    }
};

TEST_F(DbfSourceTest, DBaseTableReadsTypesNullsCodePageAndSkipsDeletedRecords) {
    writeShapelibTable();
    const sources::TableData t = read(folder(), "clients#dbf", "dBASE III;");
    EXPECT_EQ(Header(t), (QStringList{"NAME:Text", "AMOUNT:Double", "COUNT:Long", "DUE:Date", "OK:Boolean"}));
    // Three records were written and two are expected, as the deleted one is left out. Byte 0x81
    // is ü in code page 850, and "~" stands for a null.
    EXPECT_EQ(Rows(t), (QStringList{"Müller; [x] \"q\"|12.5|3|01/06/2004|True", "~|~|~|~|~"}));
}

TEST_F(DbfSourceTest, FoxProTypesAndMemosOfBothKinds) {
    python("t = dbf.Table('fox.dbf', 'name C(10); amount Y; n I; stamp T; b B; note M', dbf_type='vfp')\n"
           "t.open(dbf.READ_WRITE)\n"
           "t.append(('Ann', 12.5, 7, datetime.datetime(2004,6,1,13,45,0), 2.25, 'a long memo; [with] "
           "\"quotes\"'))\n"
           "t.append(('Bob', -1, -3, None, 0.5, ''))\n"
           "t.close()\n"
           "t = dbf.Table('d3.dbf', 'name C(10); note M', dbf_type='db3')\n"
           "t.open(dbf.READ_WRITE)\n"
           "t.append(('Ann', 'memo three'))\n"
           "t.close()\n");
    const sources::TableData fox = read(folder(), "fox#dbf", "FoxPro 3.0;");
    EXPECT_EQ(Header(fox),
              (QStringList{"NAME:Text", "AMOUNT:Currency", "N:Long", "STAMP:Date", "B:Double", "NOTE:Memo"}));
    // Bob's empty memo is expected as a null, just like his missing time stamp.
    EXPECT_EQ(Rows(fox), (QStringList{"Ann|12.5|7|01/06/2004 13:45:00|2.25|a long memo; [with] \"quotes\"",
                                      "Bob|-1|-3|~|0.5|~"}));
    EXPECT_EQ(Rows(read(folder(), "d3#dbf", "dBASE;")), QStringList{"Ann|memo three"});
}

TEST_F(DbfSourceTest, DamagedTablesAreRefusedBeforeTheLibraryReadsThem) {
    const QByteArray good = [&] {
        QFile f(writeShapelibTable());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QByteArray hugeCount = good;
    // The record count is little-endian at offset 4, so these bytes claim 2147483647 records in a
    // file that holds three.
    hugeCount.replace(4, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QByteArray badRecordSize = good;
    // A record takes 1 + 20 + 10 + 5 + 8 + 1 = 45 bytes, the first being the deletion flag; the
    // header now says 46.
    badRecordSize[10] = char(good[10] + 1);
    // Keeps the 32-byte header and five 32-byte field descriptors, 192 bytes, and drops the end
    // mark that follows.
    QByteArray noEndMark = good.left(32 + 5 * 32);
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"empty", ""},
        {"text", "NAME,AMOUNT\nAnn,1\n"},
        {"header only", good.left(20)},
        {"records cut off", good.left(good.size() - 40)},
        {"record count beyond the file", hugeCount},
        {"record size unlike the fields", badRecordSize},
        {"field list without its end", noEndMark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("bad.dbf", c.content);
        const auto [number, text] = failure([&] { read(folder(), "bad#dbf", "dBASE;"); });
        EXPECT_EQ(number, 3274);
        EXPECT_TRUE(text.contains("bad.dbf")) << text.toStdString();
    }
}

TEST_F(DbfSourceTest, MemoOutsideItsFileIsRefused) {
    python("t = dbf.Table('m.dbf', 'name C(10); note M', dbf_type='db3')\n"
           "t.open(dbf.READ_WRITE)\n"
           "t.append(('Ann', 'memo'))\n"
           "t.close()\n");
    QFile memo(folder() + "m.dbt");
    // Memo blocks are 512 bytes and the first is the memo file's header, so the record now points
    // past the end.
    ASSERT_TRUE(memo.resize(512)); // the memo's block is gone
    EXPECT_EQ(failure([&] { read(folder(), "m#dbf", "dBASE;"); }).first, 3274);
    ASSERT_TRUE(memo.remove());
    // A missing memo file has its own error number, distinct from that of a damaged one.
    EXPECT_EQ(failure([&] { read(folder(), "m#dbf", "dBASE;"); }).first, 3024);
}

} // namespace
} // namespace sourcestest
