// The import as the user runs it: a source through the wizard's pages into the user database.
#include "core/ImportRows.h"
#include "tests/legacy/LegacyFixture.h"
#include "tests/support/RowNotes.h"
#include <QElapsedTimer>
#include <QTimer>

namespace {

// Drives the import wizard as a user would and compares the database afterwards with rows written
// out by hand. Each test writes a source file, opens it, matches source fields to destinations,
// sets options where it needs them and presses Next; the import runs inside that last press.
// Dialogs raised by the import must therefore be queued in the script before the press. The
// expected rows build on the fixture's book, so its contacts 1 and 2 and its debts INV-1 and INV-2
// take part in the results.
const std::vector<std::pair<QString, QString>> DebtMatching{{"Cust", "ContactID"},
                                                            {"Inv", "InvoiceNum"},
                                                            {"Amount", "DebtAmount"},
                                                            {"Paid", "PaidAmount"},
                                                            {"Date", "DebtDate"}};

// The rows reach their contacts in different ways: acme finds Acme whatever the case, New Co and
// new co share one new contact, 2 is taken as a ContactID, and the last row has no name to go by.
// inv-1 meets the book's INV-1; the other numbers are new.
const QByteArray DebtsCsv = "Cust,Inv,Amount,Paid,Date\r\n"
                            "acme,inv-1,120,20,01/06/2004\r\n"
                            "Zeta Ltd,INV-9,300,0,02/06/2004\r\n"
                            "New Co,INV-10,50,0,03/06/2004\r\n"
                            "new co,INV-11,60,0,03/06/2004\r\n"
                            "2,INV-12,70,0,04/06/2004\r\n"
                            ",INV-13,80,0,05/06/2004\r\n";

// What the import says of the source's last row, which names no company for its new debt.
const QString WithoutCompany = "Imported 5 of 6 Rows.\r\n\r\nSkipped 1 Row:\r\n    1 Without a Company Name";

QString Debts = "SELECT InvoiceNum, ContactID, DebtAmount, PaidAmount, DebtDate, Paid, DatePaid FROM Debts "
                "ORDER BY InvoiceNum";

// No option on the last page is touched, so this pins down the defaults: unknown companies become
// contacts, matched debts are updated in place, and debts the file lacks are set to paid.
TEST_F(LegacyTest, DebtsImportMergesInvoicesAndContacts) {
    frmImportOld& w = OpenSource(write("debts.csv", DebtsCsv));
    ToOptions(w, DebtMatching);
    script.expectMessage(WithoutCompany);
    press(w.cmdNext0);
    EXPECT_FALSE(ui::IsLoaded<frmImportOld>());
    // New Co gets placeholder person names because the file gives none, and its second spelling
    // makes no fourth contact.
    EXPECT_EQ(Rows("SELECT ContactID, CompanyName, FirstName, LastName FROM Contacts ORDER BY ContactID"),
              QStringList({"1|Acme|Ann|Lee", "2|Zeta Ltd|Bob|Brown", "3|New Co|First_Name|Last_Name"}));
    // INV-2 is not in the file, so its PaidAmount goes from 0 to the full 50 and it gains a paid
    // date. A ~ marks a field without a value, here the DatePaid of debts still open. The order is
    // that of text, which puts INV-10 before INV-2.
    EXPECT_EQ(Rows(Debts),
              QStringList({"INV-1|1|120|20|01/06/2004|False|~", "INV-10|3|50|0|03/06/2004|False|~",
                           "INV-11|3|60|0|03/06/2004|False|~", "INV-12|2|70|0|04/06/2004|False|~",
                           "INV-2|1|50|50|10/06/2004|True|14/06/2004", "INV-9|2|300|0|02/06/2004|False|~"}));
    EXPECT_EQ(ui::Get<MDI>().ProgressBar1.Value(), 100);
    // The import's working tables and its saved query must be gone once it ends.
    EXPECT_EQ(
        Rows("SELECT name FROM sqlite_master WHERE name IN ('Temp', 'Temp2') UNION ALL SELECT Name FROM "
             "SavedQueries WHERE Name = 'qTemp'"),
        QStringList());
}

} // namespace

namespace {

// Runs the same file under three treatments of the older debts, with unknown companies ignored or
// added. The outcome differs in which debts survive, whether the letter sent for INV-1 does, and
// how many contacts there are.
TEST_F(LegacyTest, ExistingDebtOptionsAndIgnoredRecords) {
    struct Case {
        const char* name;
        int existing;      // Option6 index
        bool ignoreRecord; // Option4(1)
        QStringList debts;
        // DebtIDs left in SentWhat. The book's one letter belongs to debt 10, which is INV-1, so
        // it stays while that row is updated and goes when the row is removed.
        QStringList sent;
        QString older; // what the summary says of the debts there before
    };
    // Removing all debts first leaves nothing to match, so the file's own spelling inv-1 is stored
    // and the letter is lost. In the other two cases INV-1 is matched and keeps its spelling. With
    // everything set to paid first, INV-1 then takes 20 of 120 from the file and is open again,
    // while the date from the first step stays.
    const std::vector<Case> cases{
        {"remove debts without a match, ignore unknown companies",
         3,
         true,
         {"INV-1|1|120|20|01/06/2004|False|~", "INV-12|2|70|0|04/06/2004|False|~",
          "INV-9|2|300|0|02/06/2004|False|~"},
         {"10"},
         "1 Existing Debt Not in the File Removed."},
        {"remove all debts first",
         2,
         false,
         {"inv-1|1|120|20|01/06/2004|False|~", "INV-10|3|50|0|03/06/2004|False|~",
          "INV-11|3|60|0|03/06/2004|False|~", "INV-12|2|70|0|04/06/2004|False|~",
          "INV-9|2|300|0|02/06/2004|False|~"},
         {},
         "2 Existing Debts Removed Before the Import."},
        {"set all paid first",
         0,
         true,
         {"INV-1|1|120|20|01/06/2004|False|14/06/2004", "INV-12|2|70|0|04/06/2004|False|~",
          "INV-2|1|50|50|10/06/2004|True|14/06/2004", "INV-9|2|300|0|02/06/2004|False|~"},
         {"10"},
         "2 Existing Debts Set to Paid Before the Import."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the book. The reset also clears the stored row counters, so the next
        // new contact is number 3 again.
        ResetBook();
        frmImportOld& w = OpenSource(write("debts.csv", DebtsCsv));
        ToOptions(w, DebtMatching);
        w.Option6(c.existing).SetValue(true);
        w.Option4(c.ignoreRecord ? 1 : 2).SetValue(true);
        script.expectMessage(WithoutCompany);
        press(w.cmdNext0);
        // The queued text covers just the start of the summary. The sentence about older debts is
        // looked for in the last dialog shown, which can be read only after the press.
        EXPECT_TRUE(script.asked().back().text.contains(c.older)) << script.asked().back().text.toStdString();
        EXPECT_EQ(Rows(Debts), c.debts);
        EXPECT_EQ(Rows("SELECT DebtID FROM SentWhat"), c.sent);
        // Two contacts are the book's own; the third is New Co, made when unknown companies are
        // not ignored.
        EXPECT_EQ(Rows("SELECT count(*) FROM Contacts"), QStringList({c.ignoreRecord ? "2" : "3"}));
    }
}

// With names of persons as the source, a contact is found by first and last name together,
// whatever the case: ann lee is contact 1. A name not found is split at its first space, so Mary
// Jo Kay becomes Mary and Jo Kay, while the single word Prince becomes a last name with an empty
// first name.
TEST_F(LegacyTest, PersonsNamesFindAndMakeContactsAndOtherPeopleOfACompanyStay) {
    // A second person at Acme, whose row must come through the import unchanged.
    Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES (3, 'Cy', 'Dee', 'Acme')");
    const QByteArray csv = "Who,Inv,Amount,Paid\r\n"
                           "ann lee,P-1,10,0\r\n"
                           "Mary Jo Kay,P-2,20,0\r\n"
                           "Prince,P-3,30,0\r\n";
    frmImportOld& w = OpenSource(write("people.csv", csv));
    ToOptions(
        w, {{"Who", "ContactID"}, {"Inv", "InvoiceNum"}, {"Amount", "DebtAmount"}, {"Paid", "PaidAmount"}});
    // Has the matched column read as a person's name instead of a company's.
    w.Option7(1).SetValue(true);
    w.Option6(4).SetValue(true);
    press(w.cmdNext0);
    // New contacts are not numbered in file order: Prince, from the third row, is 4 and Mary, from
    // the second, is 5.
    EXPECT_EQ(Rows("SELECT ContactID, CompanyName, FirstName, LastName FROM Contacts ORDER BY ContactID"),
              QStringList({"1|Acme|Ann|Lee", "2|Zeta Ltd|Bob|Brown", "3|Acme|Cy|Dee",
                           "4|Company_Name||Prince", "5|Company_Name|Mary|Jo Kay"}));
    EXPECT_EQ(Rows("SELECT InvoiceNum, ContactID FROM Debts ORDER BY InvoiceNum"),
              QStringList({"INV-1|1", "INV-2|1", "P-1|1", "P-2|5", "P-3|4"}));
}

// Column names, cell values and names typed on the options page all reach the database, so each
// carries characters that would end a quoted name or string if it were pasted into SQL text.
TEST_F(LegacyTest, NamesAndTextFromTheSourceAreOnlyData) {
    // The header holds both ] and ", which close the two ways of quoting a column name; the value
    // holds the apostrophe that closes a string.
    const QByteArray csv = "Cust,Inv,Amount,Paid,a]\"; DROP TABLE Contacts; --\r\n"
                           "Quote Co,Q-1,10,0,x'); DELETE FROM Debts; --\r\n";
    frmImportOld& w = OpenSource(write("odd.csv", csv));
    ToOptions(w, {{"Cust", "ContactID"},
                  {"Inv", "InvoiceNum"},
                  {"Amount", "DebtAmount"},
                  {"Paid", "PaidAmount"},
                  {"a]\"; DROP TABLE Contacts; --", "Description"}});
    // The typed names go to the contact made for Quote Co, since the file names no person.
    w.txtFirstName.SetText("\"");
    w.txtLastName.SetText("O'Neil");
    w.Option6(4).SetValue(true);
    press(w.cmdNext0);
    EXPECT_EQ(Rows("SELECT CompanyName, FirstName, LastName FROM Contacts WHERE ContactID = 3"),
              QStringList({"Quote Co|\"|O'Neil"}));
    // INV-1 and INV-2 still being there shows that the DELETE in the value was stored and not run.
    EXPECT_EQ(Rows("SELECT InvoiceNum, Description FROM Debts ORDER BY InvoiceNum"),
              QStringList({"INV-1|~", "INV-2|~", "Q-1|x'); DELETE FROM Debts; --"}));
}

// Two source fields may share PaidAmount, and the user then says how they combine. That adds a
// page before the options, so the steps are pressed one by one: ToOptions expects to be on step 6
// straight after the matching.
TEST_F(LegacyTest, SharedPaidAmountIsCombinedAsChosen) {
    const QByteArray csv = "Cust,Inv,Amount,Cash,Cheque\r\nAcme,S-1,100,10,15\r\n";
    struct Case {
        int option;
        QString paid;
    };
    // With Cash 10 and Cheque 15, option 0 adds them to 25 and option 1 subtracts the second from
    // the first, giving -5. Option 3 adds both to the chosen field: 100 + 10 + 15 = 125.
    for (const Case& c : {Case{0, "25"}, Case{1, "-5"}, Case{3, "125"}}) {
        SCOPED_TRACE(c.option);
        ResetBook();
        frmImportOld& w = OpenSource(write("paid.csv", csv));
        press(w.cmdNext0);
        press(w.cmdNext0);
        Match(w, {{"Cust", "ContactID"},
                  {"Inv", "InvoiceNum"},
                  {"Amount", "DebtAmount"},
                  {"Cash", "PaidAmount"},
                  {"Cheque", "PaidAmount"}});
        press(w.cmdNext0);
        press(w.cmdSpecial);
        w.Option3(c.option).SetValue(true);
        // Options from 2 up work on a further field, which has to be picked as well.
        if (c.option >= 2)
            w.cboField.SetListIndex(Entries(w.cboField).indexOf("DebtAmount"));
        press(w.cmdNext0);
        ASSERT_EQ(w.WizardStep, 6);
        w.Option6(4).SetValue(true);
        press(w.cmdNext0);
        EXPECT_EQ(Rows("SELECT PaidAmount FROM Debts WHERE InvoiceNum = 'S-1'"), QStringList({c.paid}));
    }
}

// Two source fields both go to ContactID, and the contact page then says which part of a contact
// each one holds. A row finds an existing contact only if both parts agree.
TEST_F(LegacyTest, ContactFieldsFromTheContactPage) {
    const QByteArray csv = "Company,First,Inv,Amount,Paid\r\nacme,ann,C-1,10,0\r\nAcme,Eve,C-2,20,0\r\n";
    frmImportOld& w = OpenSource(write("contacts.csv", csv));
    press(w.cmdNext0);
    press(w.cmdNext0);
    Match(w, {{"Company", "ContactID"},
              {"First", "ContactID"},
              {"Inv", "InvoiceNum"},
              {"Amount", "DebtAmount"},
              {"Paid", "PaidAmount"}});
    press(w.cmdNext0);
    // The button's tag names the destination it will open details for.
    ASSERT_EQ(w.cmdSpecial.Tag(), "ContactID");
    press(w.cmdSpecial);
    ASSERT_EQ(Entries(w.lstContact), QStringList({"Company", "First"}));
    for (const auto& [entry, field] : {std::pair{0, "CompanyName"}, std::pair{1, "FirstName"}}) {
        // The field chosen in the combo box applies to the entry selected in the list, so the
        // entry has to be selected first.
        w.lstContact.SetListIndex(entry);
        w.cboContact.SetListIndex(Entries(w.cboContact).indexOf(field));
    }
    EXPECT_EQ(w.Option4(2).Caption(), "Add New Contact With Specified Details");
    press(w.cmdNext0);
    ASSERT_EQ(w.WizardStep, 6);
    // First names now come from the file, so the box for typing a fixed one is hidden.
    EXPECT_FALSE(w.txtFirstName.Visible());
    w.Option6(4).SetValue(true);
    press(w.cmdNext0);
    // acme with ann fits contact 1. Acme with Eve fits the company but not the person, so it makes
    // contact 3.
    EXPECT_EQ(
        Rows("SELECT InvoiceNum, Debts.ContactID, CompanyName, FirstName FROM Debts JOIN Contacts USING "
             "(ContactID) WHERE InvoiceNum LIKE 'C-%' ORDER BY InvoiceNum"),
        QStringList({"C-1|1|Acme|Ann", "C-2|3|Acme|Eve"}));
}

// A clients import adds a contact for each row even when the same company is already there, so two
// runs over one file give four new contacts. Street and Town share Address and are joined by a
// line break; Zed's empty street leaves just York, with no blank line before it.
TEST_F(LegacyTest, ClientsImportJoinsAddressesAndNeverMatches) {
    const QByteArray csv = "Company,Street,Town,Phone\r\nAcme,1 High St,Leeds,0800\r\nZed,,York,0900\r\n";
    const QString path = write("clients.csv", csv);
    // The book is deliberately not reset between runs, as the second must meet the contacts of the
    // first.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        frmImportOld& w = OpenSource(path, true);
        ToOptions(
            w,
            {{"Company", "CompanyName"}, {"Street", "Address"}, {"Town", "Address"}, {"Phone", "WorkPhone"}});
        script.expectModal("frmCorrectNameFields", [](ui::Form& f) { f.Unload(); });
        press(w.cmdNext0);
    }
    EXPECT_EQ(
        Rows("SELECT CompanyName, Address, WorkPhone FROM Contacts WHERE ContactID > 2 ORDER BY ContactID"),
        QStringList({"Acme|1 High St\r\nLeeds|0800", "Zed|York|0900", "Acme|1 High St\r\nLeeds|0800",
                     "Zed|York|0900"}));
}

} // namespace

namespace {

// A missing animation clip brings one message naming the file, after which the import carries on
// to its usual summary.
TEST_F(LegacyTest, TheImportEndsWithoutItsClip) {
    QFile::remove(appPath() + "bmps/wrldCash.avi");
    frmImportOld& w = OpenSource(write("debts.csv", DebtsCsv));
    ToOptions(w, DebtMatching);
    script.expectMessage("wrldCash.avi");
    script.expectMessage(WithoutCompany);
    QElapsedTimer took;
    took.start();
    press(w.cmdNext0);
    EXPECT_LT(took.elapsed(), 120000); // it ends, however busy the machine, rather than wait on for the clip
    EXPECT_FALSE(ui::IsLoaded<frmImportOld>());
    // Six debts are the book's two plus INV-9 to INV-12. inv-1 updates an older debt and INV-13 is
    // skipped.
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts"), QStringList({"6"}));
}

} // namespace

namespace {

// Tries to close the wizard in the middle of an import. The attempt must be refused, and the
// import must still finish and close the form itself.
TEST_F(LegacyTest, TheCloseBoxWaitsForTheImport) {
    frmImportOld& w = OpenSource(write("debts.csv", DebtsCsv));
    ToOptions(w, DebtMatching);
    int refused = 0;
    // A zero timer fires when events are next handled, which here is during the import started by
    // the press. The loaded check comes first because w no longer refers to a live form once the
    // wizard has closed.
    QTimer::singleShot(0,
                       [&] { refused += ui::IsLoaded<frmImportOld>() && !w.Unload(ui::vbFormControlMenu); });
    script.expectMessage(WithoutCompany);
    press(w.cmdNext0);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(ui::IsLoaded<frmImportOld>());
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts"), QStringList({"6"}));
}

} // namespace

namespace {

// Rows the wizard cannot take as they stand are skipped or cut, each noted; one summary tells of them
// and the whole list goes beside the log.
TEST_F(LegacyTest, RowsThatCannotGoInAsTheyStandAreSkippedOrCutAndListed) {
    // One source row with what should become of it. An empty stored list means that no debt with
    // that number may exist afterwards.
    struct RowCase {
        const char* label;
        QByteArray line;
        const char* invoice;
        QStringList stored; // its debt afterwards: company length, amount, date
        QString note;       // "" for none
    };
    // About a million characters (1 << 20 = 1048576), far beyond the 255 the field keeps; the note
    // quotes just the first 40.
    const QByteArray longName(1 << 20, 'L');
    // The notes number rows from 1 after the header, in the order of this table, so a case put in
    // the middle shifts the numbers below it. The last case is accepted without a company because
    // inv-1 finds the older debt, which keeps its contact: Acme, 4 letters.
    const RowCase cases[] = {
        {"a good row", "Good Co,R-1,10,0,01/06/2004", "R-1", {"7|10|01/06/2004"}, ""},
        {"a name longer than its field",
         longName + ",R-2,20,0,01/06/2004",
         "R-2",
         {"255|20|01/06/2004"},
         "Row 2: \"" + QString(40, 'L') +
             "...\" in 'Cust' is longer than its field takes; cut to 255 characters."},
        {"an amount out of range",
         "Big Co,R-3,1e999,0,01/06/2004",
         "R-3",
         {},
         "Row 3: \"1e999\" in 'Amount' is not an amount; skipped."},
        {"an amount that is no number",
         "Abc Co,R-4,abc,0,01/06/2004",
         "R-4",
         {},
         "Row 4: \"abc\" in 'Amount' is not an amount; skipped."},
        {"a day the month lacks",
         "Feb Co,R-5,30,0,31/02/2024",
         "R-5",
         {},
         "Row 5: \"31/02/2024\" in 'Date' is not a date; skipped."},
        {"a new debt without a company",
         ",R-6,40,0,01/06/2004",
         "R-6",
         {},
         "Row 6: no company name in 'Cust' for its debt; skipped."},
        {"a short row", "Short Co,R-7", "R-7", {}, "Row 7: the row has only 2 of its 5 fields; skipped."},
        {"an older debt's number without a company",
         ",inv-1,55,0,02/06/2004",
         "INV-1",
         {"4|55|02/06/2004"},
         ""},
    };
    QByteArray csv = "Cust,Inv,Amount,Paid,Date\r\n";
    for (const RowCase& c : cases)
        csv += c.line + "\r\n";
    const QStringList notes = testsupport::NotesOf(cases);
    frmImportOld& w = OpenSource(write("rows.csv", csv));
    ToOptions(w, {{"Cust", "ContactID"},
                  {"Inv", "InvoiceNum"},
                  {"Amount", "DebtAmount"},
                  {"Paid", "PaidAmount"},
                  {"Date", "DebtDate"}});
    // Three rows go in: R-1, the cut R-2 and inv-1. The five skipped are 1 + 1 + 2 + 1, and R-2
    // counts as both imported and changed. The older debt set to paid is INV-2, as the last row
    // brings INV-1.
    script.expectMessage("Imported 3 of 8 Rows.\r\n\r\nSkipped 5 Rows:\r\n"
                         "    1 With Fewer Fields than the Columns\r\n"
                         "    1 Without a Company Name\r\n"
                         "    2 With a Value that Is Not an Amount\r\n"
                         "    1 With a Value that Is Not a Date\r\n\r\n"
                         "Changed 1 Row:\r\n"
                         "    1 With a Text Cut to Fit Its Field\r\n\r\n"
                         "1 Existing Debt Not in the File Set to Paid.\r\n\r\n" +
                         testsupport::SummaryEnd(notes));
    press(w.cmdNext0);
    script.verify();
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            Rows(QString("SELECT length(CompanyName), DebtAmount, DebtDate FROM Debts JOIN Contacts USING "
                         "(ContactID) WHERE InvoiceNum = '%1'")
                     .arg(c.invoice)),
            c.stored);
    }
    testsupport::ExpectRowList(notes);
}

} // namespace
