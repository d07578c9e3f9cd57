// What the export wizard writes with "," the import wizard reads back into the same rows.
#include "core/Recalc.h"
#include "tests/legacy/LegacyFixture.h"

namespace {

// Exports contacts and debts to text, empties the tables, imports the files again and expects the
// same rows. ExportAll and ImportAll each take their wizard from first page to last, so a test
// needs just a path and the kind of data. Contacts must come back before debts, because the debts
// file refers to them by ContactID.
class RoundTripTest : public LegacyTest {
protected:
    void ExportAll(const QString& path, bool debts) {
        frmExport& w = ui::Get<frmExport>();
        if (debts)
            w.Option2.SetValue(true);
        script.expectSaveFile(path);
        // The fourth Next writes the file and closes the wizard, so the next export starts from a
        // new form.
        press(w.cmdNext0);
        press(w.cmdNext0);
        press(w.cmdNext0);
        press(w.cmdNext0);
        ASSERT_FALSE(ui::IsLoaded<frmExport>());
    }

    // Imports `path` with every column but those left out going to the field of its own name.
    void ImportAll(const QString& path, bool clients, const QStringList& leftOut) {
        frmImportOld& w = OpenSource(path, clients);
        press(w.cmdNext0);
        for (const QString& f : leftOut)
            w.List1.SetSelected(Entries(w.List1).indexOf(f), false);
        press(w.cmdNext0);
        std::vector<std::pair<QString, QString>> matching;
        for (const QString& f : Entries(w.lstSelected))
            matching.push_back({f, f});
        Match(w, matching);
        press(w.cmdNext0);
        ASSERT_EQ(w.WizardStep, 6);
        if (clients)
            script.expectModal("frmCorrectNameFields", [](ui::Form& f) { f.Unload(); });
        else
            w.Option6(4).SetValue(true);
        press(w.cmdNext0);
    }
};

const QString ContactFields =
    "FirstName, LastName, Dear, CompanyName, Address, City, StateOrProvince, PostalCode, "
    "Country, WorkPhone, MobilePhone, FaxNumber, WorkExtension, Title, Identifier, NextDate, "
    "Notes";

TEST_F(RoundTripTest, ClientsAndDebtsComeBackAsTheyWere) {
    // These values strain the text format: a leading zero, a line break inside a field, and below
    // them commas and quotation marks.
    Sql("UPDATE Contacts SET WorkPhone = '0800', Address = '1 High St' || char(13, 10) || 'Leeds', NextDate "
        "= "
        "'2004-07-01' WHERE ContactID = 1");
    Sql("UPDATE Contacts SET CompanyName = 'Smith, Jones', Notes = 'pays \"late\"' WHERE ContactID = 2");
    Sql("UPDATE Debts SET Description = 'Goods, sold' WHERE ID = 10");
    // Runs before the rows are noted down, so that the comparison starts from recalculated
    // figures.
    Solvanto_Source::RecalculateDatabase();
    const QString contacts = "SELECT " + ContactFields + " FROM Contacts ORDER BY ContactID";
    const QStringList contactsBefore = Rows(contacts);
    const QString debts =
        "SELECT ContactID, InvoiceNum, DebtAmount, PaidAmount, DebtDate, Description FROM Debts "
        "ORDER BY InvoiceNum";
    const QStringList debtsBefore = Rows(debts);

    ExportAll(scratch("clients.txt"), false);
    ExportAll(scratch("debts.txt"), true);
    Sql("DELETE FROM Debts");
    Sql("DELETE FROM Contacts");
    // ContactID is left out of the clients import, so numbering has to restart at 1 for the
    // contacts to get back the numbers the debts file uses.
    Sql("DELETE FROM sqlite_sequence WHERE name = 'Contacts'");

    ImportAll(scratch("clients.txt"), true, {"ContactID", "Full Name"});
    EXPECT_EQ(Rows(contacts), contactsBefore);
    // Leaves out the contact's details and the debt's ID, totals and paid state, but keeps
    // ContactID to tie each debt to its contact.
    ImportAll(scratch("debts.txt"), false,
              {"FirstName", "LastName", "Dear", "Title", "CompanyName", "Address", "City", "StateOrProvince",
               "PostalCode", "Country", "WorkPhone", "MobilePhone", "FaxNumber", "Identifier", "ID",
               "Amount Due", "Paid", "DatePaid", "Full Name"});
    EXPECT_EQ(Rows(debts), debtsBefore);
}

} // namespace
