/*
 * Runs the name correction form over rows of Contacts and checks how it splits a full name held in
 * FirstName into Title, FirstName, LastName and Dear. Combo boxes on the form choose which field
 * takes which part, and pressing cmdOK starts the walk over the rows. Split results are read back
 * from the database through NameFields, not from the form.
 */
#include "clients/frmCorrectNameFields.h"
#include "tests/clients/ClientFixture.h"

namespace {

class NameWizardTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Sql("DELETE FROM Debts");
        Sql("DELETE FROM Contacts");
    }
    // NULL comes back as '-' so that it differs from an empty string: "John||Smith|" has an empty
    // FirstName and Dear, while "-|Madonna|-|Madonna" has no Title and no LastName.
    QString NameFields(int id) const {
        return Scalar(
            "SELECT coalesce(Title, '-') || '|' || coalesce(FirstName, '-') || '|' || "
            "coalesce(LastName, '-') || '|' || coalesce(Dear, '-') FROM Contacts WHERE ContactID = " +
            QString::number(id));
    }
};

TEST_F(NameWizardTest, SplitsNamesByTheirBlanks) {
    struct Case {
        // An SQL literal that brings its own quotes, so that a bare NULL can be inserted too.
        const char* firstName;
        const char* fields; // Title|FirstName|LastName|Dear
    };
    // Two blanks in a row still count as two: 'John  Smith' has the parts "John", "" and "Smith",
    // so John lands in Title.
    const Case cases[] = {
        {"'Mr John Smith'", "Mr|John|Smith|John"}, {"'Mr John van Dyke'", "Mr|John|van Dyke|John"},
        {"'John Smith'", "-|John|Smith|John"},     {"'John  Smith'", "John||Smith|"},
        {"'Madonna'", "-|Madonna|-|Madonna"},      {"NULL", "-| |-| "},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        Sql(QString("INSERT INTO Contacts (ContactID, FirstName) VALUES (%1, %2)")
                .arg(id++)
                .arg(c.firstName));
    }
    ui::Get<MDI>().SetTag(core::AppTitle);
    script.expectModal("frmCorrectNameFields",
                       [](ui::Form& f) { static_cast<frmCorrectNameFields&>(f).cmdOK.Press(); });
    ui::Get<frmCorrectNameFields>().Show(ui::vbModal);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(NameFields(int(i) + 1), cases[i].fields) << cases[i].firstName;
}

TEST_F(NameWizardTest, ChoicesStayApartAndAreRemembered) {
    frmCorrectNameFields& w = ui::Get<frmCorrectNameFields>();
    EXPECT_EQ(w.cboFirstSpace.Text(), "Title");
    EXPECT_EQ(w.cboSecondSpace.Text(), "FirstName");
    EXPECT_EQ(w.cboRest.Text(), "LastName");
    w.cboSecondSpace.SetText("Title"); // clashes with the first part: moves to the lowest free entry
    EXPECT_EQ(w.cboSecondSpace.Text(), "Dear");
    w.cboAfter.SetText("FirstName"); // clashes with the part before the blank: moves one up
    EXPECT_EQ(w.cboAfter.Text(), "Dear");
    w.cmdOK.Press();
    EXPECT_EQ(Registry::GetSetting("cboSecondSpace"), Registry::GetSetting("cboAfter"));
    EXPECT_EQ(ui::Get<frmCorrectNameFields>().cboSecondSpace.Text(), "Dear");
}

TEST_F(NameWizardTest, AFailingRowIsReportedAndEndsTheWalk) {
    Sql("INSERT INTO Contacts (ContactID, FirstName) VALUES (1, 'Al Bo'), (2, 'Cy Di'), (3, 'Ed Fo')");
    // The part after the blank is 260 characters long, which makes the split of this row fail. It
    // is the middle row on purpose: row 1 shows that earlier work is kept, row 3 that the walk
    // went no further.
    Sql("UPDATE Contacts SET FirstName = 'Cy " + QString(260, 'x') + "' WHERE ContactID = 2");
    frmCorrectNameFields& w = ui::Get<frmCorrectNameFields>();
    script.expectMessage("The Name Fields of Client 2 Could Not be Corrected:");
    w.cmdOK.Press();
    EXPECT_EQ(NameFields(1), "-|Al|Bo|Al");
    EXPECT_EQ(NameFields(3), "-|Ed Fo|-|-") << "rows after the failure are left as they were";
}

} // namespace
