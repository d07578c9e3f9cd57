// The export wizard and its writer: the file's bytes, the delimiter and field choices, and the column
// browser.
#include "core/Registry.h"
#include "legacy_import_export/ExportToTextFile.h"
#include "legacy_import_export/frmBrowseData.h"
#include "tests/legacy/LegacyFixture.h"
#include "tests/support/UserInput.h"

namespace {

// Walks the export wizard for the tests: ToFields stops at the field list, Tick chooses fields
// there, and Export goes through the delimiter page to the end and closes the window. They must be
// called in that order, because each one presses buttons of the page the one before left open.
class ExportTest : public LegacyTest {
protected:
    // Opens the export wizard and goes on to the field list with the file `path`.
    frmExport& ToFields(const QString& path, bool debts = false) {
        // The kind has to be chosen before Next, which opens the save dialog and then lists the
        // fields of that kind.
        frmExport& w = ui::Get<frmExport>();
        if (debts)
            w.Option2.SetValue(true);
        script.expectSaveFile(path);
        press(w.cmdNext0);
        EXPECT_EQ(w.WizardStep, 2);
        return w;
    }

    // Clears every tick first, so the result does not depend on which fields the wizard ticked by
    // itself. The names must be entries of the list.
    static void Tick(frmExport& w, const QStringList& fields) {
        press(w.cmdSelectNone);
        for (const QString& f : fields)
            w.List1.SetSelected(Entries(w.List1).indexOf(f), true);
    }

    // From the field list: the delimiter (an entry's text or typed), the export, and Finished.
    void Export(frmExport& w, const QString& delimiter) {
        press(w.cmdNext0);
        // A delimiter that is not an entry gives -1 and is typed into the box, so both ways of
        // giving one can be used.
        const int entry = Entries(w.txtDelminator).indexOf(delimiter);
        if (entry >= 0)
            w.txtDelminator.SetListIndex(entry);
        else
            w.txtDelminator.SetText(delimiter);
        press(w.cmdNext0);
        EXPECT_EQ(w.Label1.Caption(), "Finished Exporting");
        // Once the file is written there is no way back and nothing to cancel; the one button left
        // closes the wizard.
        EXPECT_FALSE(w.cmdNext1.Enabled());
        EXPECT_FALSE(w.cmdCancel.Enabled());
        EXPECT_EQ(w.cmdNext0.Caption(), "&Finished");
        EXPECT_EQ(ui::Get<MDI>().ProgressBar1.Value(), 100);
        press(w.cmdNext0);
        EXPECT_FALSE(ui::IsLoaded<frmExport>());
    }
};

TEST_F(ExportTest, ClientsAreWrittenWithTheChosenDelimiter) {
    // One row with the awkward cases together: a missing first name, an accented letter, a comma,
    // quotes, and a line break inside the address.
    Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName, Address) VALUES "
        "(3, NULL, 'Smith', 'Caf\u00e9, \"Ltd\"', 'Line 1' || char(13, 10) || 'Line 2')");
    struct Case {
        QString delimiter;
        QByteArray bytes;
    };
    // A value is quoted when it is empty or holds a space, a quote or a line break, and quotes in
    // it are doubled; Zeta Ltd is quoted with tabs too. Full Name is not quoted, and without a
    // first name it keeps the joining space, as in " Smith". The accented letter is one byte.
    const std::vector<Case> cases{
        {",", "FirstName,LastName,CompanyName,Address,Full Name\r\n"
              "Ann,Lee,Acme,\"\",Ann Lee\r\n"
              "Bob,Brown,\"Zeta Ltd\",\"\",Bob Brown\r\n"
              "\"\",Smith,\"Caf\xe9, \"\"Ltd\"\"\",\"Line 1\r\nLine 2\", Smith\r\n"},
        {"(Tab)", "FirstName\tLastName\tCompanyName\tAddress\tFull Name\r\n"
                  "Ann\tLee\tAcme\t\"\"\tAnn Lee\r\n"
                  "Bob\tBrown\t\"Zeta Ltd\"\t\"\"\tBob Brown\r\n"
                  "\"\"\tSmith\t\"Caf\xe9, \"\"Ltd\"\"\"\t\"Line 1\r\nLine 2\"\t Smith\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delimiter.toStdString());
        // Both rounds use the same path, so the second also shows that an existing file is
        // replaced and not added to.
        const QString path = scratch("clients.txt");
        frmExport& w = ToFields(path);
        EXPECT_EQ(w.Caption(), "Export Wizard - [Step 2 of 4]");
        Tick(w, {"FirstName", "LastName", "CompanyName", "Address"});
        // The statement has only the ticked fields. The Full Name column in the file is added by
        // the writer from the first and last name.
        EXPECT_EQ(w.ExportStatement(), "SELECT Contacts.[FirstName], Contacts.[LastName], "
                                       "Contacts.[CompanyName], Contacts.[Address] From "
                                       "Contacts;");
        Export(w, c.delimiter);
        EXPECT_EQ(read(path), c.bytes);
    }
}

TEST_F(ExportTest, NextWaitsForAFieldAndADelimiter) {
    frmExport& w = ui::Get<frmExport>();
    EXPECT_EQ(w.Caption(), "Welcome");
    EXPECT_TRUE(w.Option1.Value());
    EXPECT_FALSE(w.cmdNext1.Enabled());
    script.expectSaveFile(scratch("out.txt"));
    press(w.cmdNext0);
    // Looked at before anything else is asked, while the save dialog is still the last request.
    const ui::FileRequest& dialog = script.asked().back().file;
    EXPECT_EQ(dialog.title, "Export Database To...");
    EXPECT_EQ(dialog.filter, "Text|*.txt|");
    press(w.cmdSelectNone);
    EXPECT_FALSE(w.cmdNext0.Enabled());
    w.List1.SetSelected(0, true);
    press(w.cmdNext0);
    EXPECT_EQ(w.txtDelminator.Text(), ",");
    w.txtDelminator.SetText("");
    EXPECT_FALSE(w.cmdNext0.Enabled());
    // Going back from the delimiter page keeps the ticks; going on through the file dialog, as
    // below, fills the list anew with every field ticked.
    press(w.cmdNext1); // the ticks stay
    EXPECT_EQ(w.TickedCount(), 1);
    // Back to the file dialog: a Cancel keeps the file and lists every field again.
    script.expectSaveFile(QString());
    press(w.cmdNext1);
    EXPECT_EQ(w.WizardStep, 2);
    EXPECT_EQ(w.TickedCount(), w.List1.ListCount());
    // Choosing a name writes nothing: the file is made only by the export itself, which this test
    // never reaches.
    EXPECT_FALSE(QFile::exists(scratch("out.txt")));
}

// With no file chosen yet, a Cancel leaves the wizard nothing to go on with. After going back, as
// in the test before, the earlier file is kept and the wizard stays open.
TEST_F(ExportTest, CancellingTheFirstDialogClosesTheWizard) {
    frmExport& w = ui::Get<frmExport>();
    script.expectSaveFile(QString());
    press(w.cmdNext0);
    EXPECT_FALSE(ui::IsLoaded<frmExport>());
}

TEST_F(ExportTest, DebtsWithoutNamesAreReportedOnce) {
    const QString path = scratch("debts.txt");
    frmExport& w = ToFields(path, true);
    Tick(w, {"InvoiceNum", "Amount Due", "Paid"});
    // The debts have no name fields to build Full Name from. One message is queued although two
    // rows are written, so the writer must not tell it per row; the column stays, empty and
    // without quotes.
    script.expectMessage("FirstName");
    Export(w, ";");
    EXPECT_EQ(read(path),
              "InvoiceNum;\"Amount Due\";Paid;Full Name\r\nINV-1;60;False;\r\nINV-2;50;False;\r\n");
}

TEST_F(ExportTest, WriterLeavesNoFileWithoutADelimiterAndWritesTheHeaderOfAnEmptySource) {
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    ui::ProgressBar& bar = ui::Get<MDI>().ProgressBar1;
    // The condition is never true, so the recordset has fields but no rows, and the header can
    // still be written from the fields.
    auto none = database->OpenRecordset("SELECT FirstName, LastName FROM Contacts WHERE 0");
    EXPECT_TRUE(Files_And_Stuff::ExportToTextFile(none.get(), scratch("empty.txt"), &bar, ","));
    EXPECT_EQ(read(scratch("empty.txt")), "FirstName,LastName,Full Name\r\n");
    auto all = database->OpenRecordset("SELECT FirstName, LastName FROM Contacts");
    // The writer returns false for an empty delimiter, leaves no file behind and leaves the bar at
    // 0. A null recordset is answered with false as well.
    EXPECT_FALSE(Files_And_Stuff::ExportToTextFile(all.get(), scratch("none.txt"), &bar, ""));
    EXPECT_FALSE(QFile::exists(scratch("none.txt")));
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_FALSE(Files_And_Stuff::ExportToTextFile(nullptr, scratch("none.txt"), &bar, ","));
    database->Close();
}

TEST_F(ExportTest, BrowserListsTheFirstValuesAndKeepsItsPlace) {
    // The number is padded to two digits, giving P00 to P29, so the names also sort in the order
    // they were added.
    for (int i = 0; i < 30; ++i)
        Sql(QString("INSERT INTO Contacts (FirstName, LastName) VALUES ('P%1', 'L')")
                .arg(i, 2, 10, QChar('0')));
    frmExport& w = ToFields(scratch("x.txt"));
    w.List1.SetListIndex(Entries(w.List1).indexOf("FirstName"));
    QStringList shown;
    QString caption;
    QPair<double, double> first;
    // Runs while the press below is waiting for the modal form, so the values it collects are
    // there to be checked only after that press.
    script.expectModal("frmBrowseData", [&](ui::Form& f) {
        auto& b = static_cast<frmBrowseData&>(f);
        shown = Entries(b.List1);
        caption = b.Caption();
        first = {b.Left(), b.Top()};
        // The first opening is centred on the frame.
        const ui::Form& frame = ui::Get<MDI>();
        EXPECT_NEAR(b.Left(), (frame.ScaleWidth() - b.Width()) / 2, 30);
        EXPECT_NEAR(b.Top(), (frame.ScaleHeight() - b.Height()) / 2, 30);
        // Moves the form away from the centre, so that the second opening can tell a remembered
        // place from a newly centred one.
        b.SetLeft(b.Left() + 600);
        b.SetTop(b.Top() + 300);
        press(b.cmdOK);
    });
    press(w.cmdBrowseData);
    // The browser stops at 21 values: Ann, Bob and the 19 names from P00 to P18, out of 32
    // clients.
    ASSERT_EQ(shown.size(), 21);
    EXPECT_EQ(shown.mid(0, 3), QStringList({"Ann", "Bob", "P00"}));
    EXPECT_EQ(shown.last(), "P18");
    EXPECT_EQ(caption, "Contents of 'FirstName'");
    EXPECT_EQ(w.DBGrid1.Col(), Entries(w.List1).indexOf("FirstName"));
    EXPECT_FALSE(Registry::GetSetting("frmBrowseDataTop").isEmpty());
    QPair<double, double> second;
    script.expectModal("frmBrowseData", [&](ui::Form& f) {
        second = {f.Left(), f.Top()};
        f.Unload();
    });
    press(w.cmdBrowseData);
    EXPECT_EQ(second, qMakePair(first.first + 600, first.second + 300));
}

// The browser's only button, OK, is its default and cancel button: Esc in its list closes it. Back in the
// wizard, the focus is on Browse Field Data again, and Esc cancels the wizard without browsing again.
TEST_F(ExportTest, EscClosesTheBrowserAndThenTheWizard) {
    // The answers for the save dialog and the browser are queued inside this handler, because both
    // open while the wizard itself is the running modal form.
    script.expectModal("frmExport", [&](ui::Form& f) {
        auto& w = static_cast<frmExport&>(f);
        script.expectSaveFile(scratch("x.txt"));
        testsupport::ClickButton(w.cmdNext0);
        ASSERT_EQ(w.WizardStep, 2);
        w.List1.SetListIndex(Entries(w.List1).indexOf("FirstName"));
        script.expectModal("frmBrowseData", [](ui::Form& b) {
            // Typed keys go to the focused widget of the active window, so the browser is made
            // active and its list focused before Esc is sent.
            QApplication::setActiveWindow(&b);
            static_cast<frmBrowseData&>(b).List1.widget()->setFocus(Qt::MouseFocusReason);
            testsupport::TypeAtFocus(Qt::Key_Escape);
            EXPECT_FALSE(ui::IsLoaded<frmBrowseData>());
        });
        testsupport::ClickButton(w.cmdBrowseData);
        QApplication::setActiveWindow(&w); // the window system gives the wizard back its focus
        // If the focus were elsewhere the next Esc would prove nothing about this button, so the
        // test stops here when it is.
        ASSERT_EQ(QApplication::focusWidget(), w.cmdBrowseData.widget());
        testsupport::TypeAtFocus(Qt::Key_Escape);
        EXPECT_FALSE(ui::IsLoaded<frmExport>());
    });
    ui::Get<MDI>().mnuFileExport.Click();
}

TEST_F(ExportTest, TheMenuEntryIsHiddenAndOpensTheWizard) {
    MDI& frame = ui::Get<MDI>();
    EXPECT_FALSE(frame.mnuFileExport.Visible());
    EXPECT_EQ(frame.mnuFileExport.Caption(), "Ex&port Wizard...");
    // The handler closes the wizard at once, which lets the click return. Hiding the entry does
    // not disable it: clicking it from code still opens the wizard.
    script.expectModal("frmExport", [](ui::Form& f) { f.Unload(); });
    frame.mnuFileExport.Click();
}

} // namespace
