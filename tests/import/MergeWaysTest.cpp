// The ways the custom import's merge can take (one pass over the rows, two passes, SQL alone) give the
// same book and the same summary, whichever option the user set, from a text file and from a file of the
// program's own kind whose typed column holds, part way through, a value that the one pass cannot
// compare: that pass is then taken back and the merge goes by SQL.
#include "import/frmImportOptions.h"
#include "tests/import/ImportFixture.h"

namespace importtest {
namespace {

struct OptionCase {
    const char* label;
    int policy;       // the option button the user picks
    QString startRow; // as typed into the options; "" for the first row
};

struct Source {
    const char* label;
    QString path;
    int filter;
    QStringList newClients; // the clients the import adds, from its first row on
    bool givesUp;           // a value part way through that the passes cannot compare sends the merge to SQL
};

class MergeWaysTest : public ImportTest {
protected:
    // The source opened (its table picked, for a database), the options set through their window, the
    // columns matched for the way, Start pressed: the questions the run asked.
    QStringList Import(const Source& source, const OptionCase& c, const Way& way) {
        frmImport& w = OpenLastTable(source.path, source.filter);
        script.expectModal("frmImportOptions", [&](ui::Form& f) {
            auto& o = static_cast<frmImportOptions&>(f);
            o.Option1(c.policy).SetValue(true);
            o.txtStartRow.SetText(c.startRow);
            o.cmdOK.Press();
        });
        w.cmdOptions.Press();
        MatchFor(w, way);
        const size_t before = script.asked().size();
        script.expectMessage("Imported");
        w.cmdGo.Press();
        script.verify();
        EXPECT_FALSE(ui::IsLoaded<frmImport>());
        QStringList told;
        for (size_t i = before; i < script.asked().size(); ++i)
            told << script.asked()[i].text;
        return told;
    }

    // The book without the fields only one way matches (a debt's description, a client's next date),
    // and the indexes left.
    QStringList Merged() const {
        return Rows("SELECT ContactID, CompanyName, WorkPhone FROM Contacts ORDER BY ContactID") +
               Rows("SELECT ID, ContactID, InvoiceNum, DebtAmount, PaidAmount, [Amount Due], Paid, DatePaid, "
                    "DebtDate FROM Debts ORDER BY ID") +
               Rows("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name IN ('Debts', "
                    "'Contacts') ORDER BY name");
    }

    void Reset() const {
        Sql("DELETE FROM Debts");
        Sql("DELETE FROM Contacts");
        Sql("DELETE FROM sqlite_sequence");
        Seed();
        Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], InvoiceNum, Paid) "
            "VALUES (30, 2, 60, 0, 60, '101', 0)");
    }

    // Invoice numbers in a column of whole numbers, one of which is a decimal: the program's own files
    // keep whatever number a row was given.
    QString TypedSource() const {
        const QString mdb = scratch("typed.mdb");
        auto source = db::DBEngine::CreateDatabase(mdb);
        source->Execute("CREATE TABLE Invoices (Company TEXT(50), Invoice LONG, Amount CURRENCY, Ref DOUBLE, "
                        "Next DATETIME)");
        source->Execute("INSERT INTO Invoices VALUES ('Skip Co', 99, 1, 1, '2004-07-01'), "
                        "('acme', 101, 150, 2, '2004-07-01'), ('NewCo', 201, 75, 3, '2004-07-01'), "
                        "('NEWCO', 202, 25.5, 4, '2004-07-01'), ('Zeta Ltd', 203, 30, 5, '2004-07-01'), "
                        "('Late Co', 204.5, 40, 6, '2004-07-01'), ('Lima', 205, 10, 7, '2004-07-01'), "
                        "(NULL, 206, 5, 8, '2004-07-01'), ('newco', 207, 2.25, 9, '2004-07-01')");
        source->Close();
        return mdb;
    }
};

TEST_F(MergeWaysTest, EveryWayGivesTheSameBookUnderEveryOption) {
    const OptionCase cases[] = {
        {"remove unpaid debts before", 0, ""},
        {"set debts to paid before", 1, ""},
        {"leave older debts", 2, ""},
        {"set debts not in the file to paid", 3, ""},
        {"remove debts not in the file", 4, ""},
        {"from the second row", 3, "2"},
    };
    const Source sources[] = {
        {"text",
         Write("invoices.csv", "Company,Invoice,Amount,Ref,Next\r\n"
                               "Skip Co,S-1,1,1,01/07/2004\r\n"
                               "acme,inv-1,150,2,01/07/2004\r\n"
                               "NewCo,N-1,75,3,01/07/2004\r\n"
                               "NEWCO,N-2,25.5,4,01/07/2004\r\n"
                               "Zeta Ltd,101,30,5,01/07/2004\r\n"
                               ",X-1,5,6,01/07/2004\r\n"
                               "Lima,n-1,10,7,01/07/2004\r\n"
                               "Mike,M-1,20,8,01/07/2004\r\n"),
         TextFiles,
         {"Skip Co", "NewCo", "Lima", "Mike"},
         false},
        {"own mdb with a decimal among whole invoice numbers",
         TypedSource(),
         AccessFiles,
         {"Skip Co", "NewCo", "Late Co", "Lima"},
         true},
    };
    for (const Source& source : sources)
        for (const OptionCase& c : cases) {
            SCOPED_TRACE(std::string(source.label) + ", " + c.label);
            QStringList books[std::size(Ways)], told[std::size(Ways)];
            for (size_t way = 0; way < std::size(Ways); ++way) {
                SCOPED_TRACE(Ways[way].label);
                Reset();
                told[way] = Import(source, c, Ways[way]);
                books[way] = Merged();
                QStringList taken{Ways[way].label};
                if (source.givesUp && !Ways[way].inSql)
                    taken << "in SQL";
                EXPECT_EQ(WaysTaken(), taken);
                // The rows before the start row add nothing.
                EXPECT_EQ(Rows("SELECT CompanyName FROM Contacts WHERE ContactID > 2 ORDER BY ContactID"),
                          c.startRow.isEmpty() ? source.newClients : source.newClients.mid(1));
                if (way == 0)
                    continue;
                EXPECT_EQ(books[way], books[0]);
                EXPECT_EQ(told[way], told[0]);
            }
        }
}

} // namespace
} // namespace importtest
