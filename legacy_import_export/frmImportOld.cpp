/*
 * Takes the user from a source file to an import of clients or debts in seven steps after a
 * welcome page. The chosen file is bound through Data1 and shown in DBGrid1, its fields are ticked
 * and given destinations, and stepChecks tests that mapping before the options page leads to
 * DoImport. runStep moves WizardStep and builds the page; some steps also change WizardStep or
 * press Next themselves to skip ahead or send the user back. The flags resettingHeader_,
 * nestedPress_ and InStartRowChange mark changes made by the wizard itself, so that they are not
 * handled like the user's.
 */
#include "legacy_import_export/frmImportOld.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/Windows.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include <QFileInfo>

namespace {

// Counts the import itself as the last step, which runStep reaches through its default case.
constexpr int Steps = 7;
// The special pages take the picture's place, wide enough for their option texts.
constexpr double SpecialWidth = 4140;
constexpr int StopStyle = 16;

// Descriptions and patterns alternate, and the descriptions of most formats double as connect
// strings in ConnectOfEntry. Inserting or moving an entry changes what the entry numbers below
// refer to.
const QString SourceFilter = QStringLiteral(
    "Text|*.txt;*.csv|Access|*.mdb|dBASE III|*.dbf|dBASE IV|*.dbf|dBASE 5.0|*.dbf|Excel 3.0|*.xls|Excel "
    "4.0|*.xls|Excel 5.0|*.xls|Excel 8.0|*.xls|FoxPro 2.0|*.dbf|FoxPro 2.5|*.dbf|FoxPro 2.6|*.dbf|FoxPro "
    "3.0|*.dbf|Lotus WK1|*.wk1;*.wks|Lotus WK3|*.wk3|Lotus WK4|*.wk4|Paradox 3.x|*.db|Paradox "
    "4.x|*.db|Paradox "
    "5.x|*.db|All Files|*.*");
// Entry numbers start at 1, as the dialog's FilterIndex does.
constexpr int TextEntry = 1;
constexpr int AccessEntry = 2;
constexpr int AllFilesEntry = 20;

// The connect string of a filter entry: its description names the installable format.
QString ConnectOfEntry(int entry) {
    if (entry == AccessEntry)
        return QStringLiteral("Access");
    if (entry == TextEntry || entry == AllFilesEntry)
        return QStringLiteral("Text;");
    // Entry 9 reads part (9 - 1) * 2 = 16, "Excel 8.0", and gives "Excel 8.0;". A number outside
    // the list reads an empty part and gives just ";".
    const QStringList parts = SourceFilter.split(QLatin1Char('|'));
    return parts.value((entry - 1) * 2) + QLatin1Char(';');
}

// The table name of a file of a folder source: the dot before its extension becomes "#".
QString TableOfTitle(const QString& title) {
    // Only the last dot counts: "clients.2.csv" becomes "clients.2#csv", and a title without a dot
    // is returned unchanged.
    const int dot = title.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? title : title.left(dot) + QLatin1Char('#') + title.mid(dot + 1);
}

} // namespace

// Creates the controls of all pages at once; the steps later show the ones they need. Members are
// built in the order the class declares them, not in the order of this list, so a frame has to be
// declared before the controls that take its container().
frmImportOld::frmImportOld()
    : WizardBase(QStringLiteral("frmImportOld"), "Import Clients", "Import Debts", "Select Import Style"),
      cboImportStyle(Frame1.container(), ui::vbComboDropdownList), Check1(this, "Database has Header Row"),
      Check2(this, "Tab - Deliminated"), cmdRename(this, "&Rename Column"),
      Label3(this, "Select the Database Field to import to"), cboDBField(this, ui::vbComboDropdownList, true),
      Label2(this, "Selected Import Fields"), lstSelected(this),
      lstDuplicates(this, ui::vbListBoxStandard, true), cmdSpecial(this, "&Special"),
      cmdNewField(this, "Create New F&ield"), Frame2(this, "Special Options"),
      cboField(Frame2.container(), ui::vbComboDropdownList, true), Frame3(this, "Setup ContactID Import"),
      Label5(Frame3.container(), "Please Select the Destination Fields to Import The Contact Details"),
      cboContact(Frame3.container(), ui::vbComboDropdownList), lstContact(Frame3.container()),
      cmdSave(this, "&Save"), FrameProblems(this, "What To Do When Problems Occur"),
      FrameNoFind(FrameProblems.container(), "Cannot Find Company or Person"),
      Option4_1(FrameNoFind.container(), "Ignore Record"),
      Option4_2(FrameNoFind.container(), "Add New Contact With Following Details"),
      Picture1(FrameNoFind.container()), Option7_0(Picture1.container(), "Import Field is Company Name"),
      Option7_1(Picture1.container(), "Import Field is Person's Name"), txtFirstName(FrameNoFind.container()),
      txtLastName(FrameNoFind.container()), txtCompanyName(FrameNoFind.container()),
      FrameExisting(FrameProblems.container(), "Existing Debts"), Label4(this, "Start Importing at Row:"),
      txtStartRow(this), UpDown1(this), DBGrid2(this) {
    static const char* const special[] = {"Sum All Fields",
                                          "Subtract All Fields",
                                          "Subtract All Fields and add to field",
                                          "Sum All Fields and add to field",
                                          "Subtract All Fields and subtract from field",
                                          "Sum All Fields and subtract from field"};
    // The position of a text is the index its button passes to Option3_Click, so the texts cannot
    // be reordered alone. The last button starts at 240 + 5 * 300 = 1740 and ends at 2025, just
    // above cboField at 2100.
    for (int i = 0; i < 6; ++i) {
        Option3_[size_t(i)] = std::make_unique<ui::OptionButton>(Frame2.container(), special[i]);
        Option3_[size_t(i)]->SetIndex(i);
        Option3_[size_t(i)]->Move(120, 240 + i * 300, 3900, 285);
        Option3_[size_t(i)]->Click = [this, i] { Option3_Click(i); };
    }
    static const char* const existing[] = {
        "Set All To Paid Before the Import", "Set To Paid If No Match Can be Found",
        "Remove All Debts Before the Import", "Remove Debts If No Match Can be Found", "Ignore Debts"};
    // The buttons are told apart by index as well; the last one ends at 210 + 4 * 255 + 255 =
    // 1485, inside the frame's height of 1560.
    for (int i = 0; i < 5; ++i) {
        Option6_[size_t(i)] = std::make_unique<ui::OptionButton>(FrameExisting.container(), existing[i]);
        Option6_[size_t(i)]->SetIndex(i);
        Option6_[size_t(i)]->Move(120, 210 + i * 255, 4000, 255);
    }
    // Index 1 is the preset: debts without a match are set to paid.
    Option6(1).SetValue(true);
    Option2.SetValue(true);
    Option2.Move(240, 300, 3000, 300);
    Option1.Move(240, 600, 3000, 300);
    Frame1.Move(3300, 1500, 3375, 1440);
    cboImportStyle.Move(240, 960, 2895);
    // A new source is read with its first line as the header, as the box then says.
    resettingHeader_ = true;
    Check1.SetValue(ui::vbChecked);
    resettingHeader_ = false;
    Check1.Move(120, 900, 3000, 300);
    cmdRename.Move(5520, 900, 1515, 375);
    cboField.Move(120, 2100, 3900);
    cboField.SetEnabled(false);
    Frame2.Move(60, 60, SpecialWidth, 2700);
    Frame3.Move(60, 60, SpecialWidth, 4590);
    Label5.Move(120, 240, 3900, 600);
    Label5.SetWordWrap(true);
    cboContact.Move(120, 900, 3900);
    lstContact.Move(120, 1320, 3900, 3100);
    cmdSpecial.SetToolTipText(QStringLiteral("Special Field Linking"));
    cmdSpecial.Move(5820, 4440, 1095, 375);
    cmdSave.SetToolTipText(QStringLiteral("Save This Import Definition"));
    cmdSave.Move(60, 4980, 1095, 375);
    FrameProblems.Move(2795, 400, 4210, 4400);
    FrameNoFind.Move(90, 210, 4030, 2040);
    Option4_1.SetIndex(1);
    Option4_2.SetIndex(2);
    Option4_1.Move(120, 210, 3800, 255);
    Option4_2.Move(120, 465, 3800, 255);
    Option4_2.SetValue(true);
    Picture1.SetBorderStyle(0);
    Picture1.Move(120, 735, 3800, 555);
    Option7_0.Move(0, 0, 3800, 255);
    Option7_1.Move(0, 270, 3800, 255);
    Option7_0.SetValue(true);
    txtFirstName.Move(120, 1350, 1850, 315);
    txtLastName.Move(2040, 1350, 1850, 315);
    // Covers the same strip as the two name boxes, from 120 to 3890, because the company name and
    // the person's names are alternatives and take turns there.
    txtCompanyName.Move(120, 1350, 3770, 315);
    txtFirstName.SetText(QStringLiteral("First_Name"));
    txtLastName.SetText(QStringLiteral("Last_Name"));
    txtCompanyName.SetText(QStringLiteral("Company_Name"));
    txtCompanyName.SetEnabled(false);
    FrameExisting.Move(90, 2310, 4030, 1560);
    txtStartRow.SetText(QStringLiteral("0"));
    Label4.Move(2795, 4500, 1700, 255);
    txtStartRow.Move(4500, 4500, 600, 285);
    UpDown1.Move(5100, 4500, 255, 285);
    // Until a source is bound the largest start row is 0, and txtStartRow_Change cuts higher
    // values down to it.
    UpDown1.SetMax(0);
    Check2.Move(120, 4500, 2400, 285);
    cmdNewField.Move(2795, 4440, 1515, 375);
    // HidePageControls does not cover these three, so they are hidden once here.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Check2, &cmdNewField, &DBGrid2})
        c->SetVisible(false);
    HidePageControls();

    // The handlers are attached after the starting values are set, so that setting those values
    // does not run them on a half-prepared form.
    cmdCancel.Click = [this] { Unload(); };
    Option1.Click = [this] { Option2_Click(); };
    Option2.Click = [this] { Option2_Click(); };
    Option4_1.Click = [this] { Option4_Click(1); };
    Option4_2.Click = [this] { Option4_Click(2); };
    Option7_0.Click = [this] { Option7_Click(0); };
    Option7_1.Click = [this] { Option7_Click(1); };
    txtStartRow.Change = [this] { txtStartRow_Change(); };
    DBGrid1.RowColChange = [this] { DBGrid1_NoArgEvent(); };
    Check1.Click = [this] { Check1_Click(); };
    cmdRename.Click = [this] { cmdRename_Click(); };
    lstSelected.Click = [this] { lstSelected_Click(); };
    lstSelected.DblClick = [this] { lstSelected_DblClick(); };
    cboDBField.Click = [this] { cboDBField_Click(); };
    cmdSpecial.Click = [this] { cmdSpecial_Click(); };
    cboField.Click = [this] { cboField_Click(); };
    lstContact.Click = [this] { lstContact_Click(); };
    cboContact.Click = [this] { cboContact_Click(); };
    cmdSave.Click = [this] { cmdSave_Click(); };
}

frmImportOld::~frmImportOld() = default;

// Accepts 1 and 2, the indexes the two buttons carry. Where assertions are compiled out, any other
// index gives Option4_2.
ui::OptionButton& frmImportOld::Option4(int index) {
    assert(index == 1 || index == 2);
    return index == 1 ? Option4_1 : Option4_2;
}

// Controls inside the frames are hidden one by one as well, so a step that shows a frame must also
// show the contents it wants, as stepOptions does.
void frmImportOld::HidePageControls() {
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &cboImportStyle, &Check1,         &cmdRename,     &Label3,    &cboDBField,    &Label2,
             &lstSelected,    &lstDuplicates,  &cmdSpecial,    &Frame2,    &cboField,      &Frame3,
             &Label5,         &cboContact,     &lstContact,    &cmdSave,   &FrameProblems, &FrameNoFind,
             &Option4_1,      &Option4_2,      &Picture1,      &Option7_0, &Option7_1,     &txtFirstName,
             &txtLastName,    &txtCompanyName, &FrameExisting, &Label4,    &txtStartRow,   &UpDown1})
        c->SetVisible(false);
    for (auto& o : Option3_)
        o->SetVisible(false);
    for (auto& o : Option6_)
        o->SetVisible(false);
}

void frmImportOld::Form_Load() {
    WizardStep = 0;
    // A press of Back from page 0 gives step -1, which runStep turns into the welcome page.
    cmdNext_Click(1);
}

void frmImportOld::Form_Unload(int& /*cancel*/) {
    // Each action is tried separately, so that a failure in one does not keep the table bound or
    // the busy pointer on.
    platform::TrySilently([this] { Hide(); });
    platform::TrySilently([this] { BindReleaseTable(); });
    platform::TrySilently(ThreeD::DefaultPointer);
}

// Next pressed by the wizard itself, from inside a step.
void frmImportOld::pressNext() {
    // The old value is put back rather than a fixed true, so the call leaves InStep as it found
    // it. nestedPress_ lets runStep tell this press from the user's own.
    const bool was = InStep;
    InStep = false;
    nestedPress_ = true;
    cmdNext_Click(0);
    nestedPress_ = false;
    InStep = was;
}

void frmImportOld::runStep(int Index) {
    ThreeD::BusyPointer();
    ClearPage();
    WizardStep += Index == 0 ? 1 : -1;
    // Back from the options page would land on the checks, which have no page of their own to
    // return to and could send the wizard forward again. It goes to the destinations instead: 6
    // becomes 5, then 4.
    if (Index == 1 && WizardStep == 5)
        WizardStep = 4;
    // The import starts only from the user's own press on the options page.
    if (WizardStep > 6 && nestedPress_)
        WizardStep = 6;
    if (WizardStep <= 0) {
        WizardStep = 0;
        SetCaption(QStringLiteral("Welcome"));
        stepWelcome();
        return;
    }
    SetCaption(QStringLiteral("Import Wizard - [Step %1 of %2]").arg(WizardStep).arg(Steps));
    switch (WizardStep) {
    case 1:
        stepOpenSource();
        break;
    case 2:
        stepGrid();
        break;
    case 3:
        stepSourceFields(Index);
        break;
    case 4:
        stepDestinations();
        break;
    case 5:
        stepChecks();
        break;
    case 6:
        stepOptions();
        break;
    // Step 7, the import, which closes the wizard when it is done.
    default:
        stepImport();
        break;
    }
}

void frmImportOld::stepWelcome() {
    cmdNext1.SetEnabled(false);
    PlaceLabelRightOf(Image1, 500);
    SetPageText({"Welcome to the Import Wizard", "", "Select the Import Style and Press Next To Begin"});
    Frame1.Move(Label1.Left(), std::floor(ScaleHeight() / 2) - std::floor(Frame1.Height() / 2));
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Frame1, &Option1, &Option2, &cboImportStyle})
        c->SetVisible(true);
    ShowPicture(QStringLiteral("BMPS\\monytrak.bmp"));
    // Called directly, because coming to this page involves no click on either style.
    Option2_Click();
}

void frmImportOld::stepOpenSource() {
    platform::Step([this] { BindReleaseTable(); });
    SetPageText({"Select the Database to Import"});
    ui::DoEvents();
    CommonDialog1.DialogTitle = QStringLiteral("Select Import Database...");
    CommonDialog1.CancelError = true;
    CommonDialog1.Flags = 528388;
    if (CommonDialog1.FileName.isEmpty())
        CommonDialog1.InitDir = core::AppPath;
    CommonDialog1.Filter = SourceFilter;
    // Kept before the dialog opens, because the name held by the dialog may no longer be the
    // earlier one after a cancel.
    const QString earlierFile = CommonDialog1.FileName;
    CommonDialog1.FilterIndex = TextEntry;
    try {
        CommonDialog1.ShowOpen();
        // Reached only when the dialog was not cancelled. FilterIndex was reset to the text entry
        // before opening, so after a cancel it says nothing about the earlier file, and the
        // connect string and text flag must keep their old values.
        sourceConnect_ = ConnectOfEntry(CommonDialog1.FilterIndex);
        sourceIsText_ = CommonDialog1.FilterIndex == TextEntry || CommonDialog1.FilterIndex == AllFilesEntry;
    } catch (const platform::Error& e) {
        if (e.number != ui::CancelErrorNumber)
            throw;
        // The first cancel has no file to fall back on and closes the wizard.
        if (earlierFile.isEmpty()) {
            Unload();
            return;
        }
        // The earlier file stays bound as it was read, whatever the dialog offered this time.
        CommonDialog1.FileName = earlierFile;
    }
    bindChosenFile();
    // An entry after the first applies an import definition, and this step then leaves the moving
    // on to it. Index 0, or no selection, goes straight to the header page.
    if (cboImportStyle.ListIndex() > 0) {
        ApplyImportDefinition();
        ui::DoEvents();
    } else {
        pressNext();
    }
}

// Binds the chosen file as the source and counts its rows. A source that cannot be read is reported
// once: the grid then stays empty.
void frmImportOld::bindChosenFile() {
    const QFileInfo file(CommonDialog1.FileName);
    const QString title = file.fileName();
    const QString extension = title.right(3).toUpper();
    const QString folder = file.absolutePath() + QLatin1Char('/');
    // These two kinds are databases in themselves. For other files the folder is the database and
    // the file a table in it: "/data/clients.csv" gives database "/data/" and table "clients#csv".
    const bool wholeFile = extension == u"MDB" || extension == u"XLS";
    const QString databaseName = wholeFile ? file.absoluteFilePath() : folder;
    CommonDialog1.InitDir = folder;
    // A new source is read with its first line as the header, as the box then says.
    resettingHeader_ = true;
    // The flag around this call marks the change as the wizard's own, not the user's answer about
    // the header row.
    Check1.SetValue(ui::vbChecked);
    resettingHeader_ = false;
    platform::Step([&] {
        QString table = TableOfTitle(title);
        if (wholeFile)
            table = chooseTable(databaseName, sourceConnect_, table);
        // Name, table and connect string are all set before Refresh, which opens the source with
        // them.
        Data1.SetDatabaseName(databaseName);
        Data1.SetRecordSource(table);
        Data1.SetConnect(sourceConnect_);
        Data1.Refresh();
    });
    sources::Recordset* rs = Data1.Recordset();
    // This is also the upper limit for the start row; without a recordset it is 0.
    UpDown1.SetMax(rs ? int(rs->RecordCount()) : 0);
    RefreshGrid();
}

// An Access database or workbook holds tables of its own names: the one named after the file when
// there is one, else the one the user picks.
QString frmImportOld::chooseTable(const QString& databaseName, const QString& connect, const QString& named) {
    // Set before the names are listed, because TableNames reads them from the database Data1
    // points to.
    Data1.SetDatabaseName(databaseName);
    Data1.SetConnect(connect);
    // The comparison ignores case, and the table's own spelling is returned rather than the one
    // asked for.
    for (const QString& t : Data1.TableNames())
        if (t.compare(named, Qt::CaseInsensitive) == 0)
            return t;
    return core::TheWindows().PickSourceTable(databaseName, *this);
}

void frmImportOld::stepGrid() {
    DBGrid1.Move(120, 1380, 6915, 3435);
    DBGrid1.SetVisible(true);
    cmdRename.SetVisible(true);
    // The header question is offered for text sources only; for other formats the box stays hidden
    // and ticked, as bindChosenFile left it.
    Check1.SetVisible(sourceIsText_);
    SetPageText({"Does the Database have a Header Row?", "", "Rename any Column Header as you wish"});
}

void frmImportOld::stepSourceFields(int Index) {
    PlaceLabelRightOf(Image1, 50);
    SetPageText({"Select the Fields to Import"});
    ShowPicture(QStringLiteral("BMPS\\Resource.bmp"));
    // Index tells the loading whether the page was reached by Next (0) or by Back (1).
    LoadSourceColumns(Index);
    PlaceFieldList();
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&List1, &cmdBrowseData, &cmdSelectAll, &cmdSelectNone})
        c->SetVisible(true);
}

void frmImportOld::stepDestinations() {
    PlaceLabelRightOf(Image1, 50);
    QStringList text{"Select the Destination Field for each selected Import field the data."};
    // Debts need these four destinations, and stepChecks refuses to go on without them.
    if (Option2.Value())
        text << "The following fields must have a destination field"
             << ""
             << "ContactID - Contact Details"
             << "DebtAmount - The Original Debt Amount"
             << "PaidAmount - Amount of Money Paid"
             << "InvoiceNum - The Invoice Number to Assign the Debt To";
    SetPageText(text);
    const double left = Label1.Left();
    // Each control is placed from the bottom of the one above, so the page text has to be set
    // first: its height moves everything below it.
    Label3.Move(left, Label1.Top() + Label1.Height() + 250, Width() - left - 100, 255);
    cboDBField.Move(left, Label3.Top() + Label3.Height() + 10);
    Label2.Move(left, cboDBField.Top() + cboDBField.Height() + 50, Width() - left - 100, 255);
    lstSelected.Move(left, Label2.Top() + Label2.Height() + 10);
    LoadSelectedFields();
    LoadDestinationFields(cboDBField, false);
    ShowPicture(QStringLiteral("bmps\\school.bmp"));
    // The second move sets the size, after the picture that determines it has been loaded. The
    // list ends level with the picture: with the picture at 100 and 4000 high and the list at
    // 2500, the height is 4000 - 2500 + 100 = 1600. It is kept at 300 or more when little room is
    // left.
    lstSelected.Move(left, lstSelected.Top(), Width() - left - 100,
                     std::max(300.0, Image1.Height() - lstSelected.Top() + Image1.Top()));
    cboDBField.SetWidth(lstSelected.Width());
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Label2, &Label3, &cboDBField, &lstSelected})
        c->SetVisible(true);
}

// Tests the mapping in order: every source field has a destination, debts have their required
// fields, and no destination is used twice. A failure of the first two sends the user back to the
// destinations. Without duplicates the wizard goes on to the options by itself.
void frmImportOld::stepChecks() {
    PlaceLabelRightOf(Image1, 50);
    SetPageText({"Checking Selections"});
    ShowPicture(QStringLiteral("bmps\\workout.bmp"));
    ui::DoEvents();
    const auto backToDestinations = [this] {
        // From step 5 this gives 3, and the press adds 1, so runStep builds page 4 in the usual
        // way.
        WizardStep -= 2;
        pressNext();
    };
    if (!AllFieldsHaveDestination()) {
        msg::ShowMessage(QStringLiteral("At Least One Source Field does not have a destination\n\r\n\rPlease "
                                        "Ensure that all Source Fields have a Destination Field"),
                         StopStyle, core::AppTitle);
        backToDestinations();
        return;
    }
    if (Option2.Value() && !RequiredDebtFieldsMapped()) {
        msg::ShowMessage(
            QStringLiteral(
                "Please Ensure that the following fields have a source field\n\r\n\rContactID - (Used "
                "to Determine Who the Debt Belongs To)\n\rDebtAmount - (The Initial Amount of Money "
                "Owing)\n\rPaidAmount - (The Amount of Money that Has Been Paid Back)\n\rInvoiceNum - "
                "(The Invoice Number that Matches the Debt With the Existing Debts)"),
            StopStyle, core::AppTitle);
        backToDestinations();
        return;
    }
    SetPageText({"Scanning for Duplicates..."});
    ui::DoEvents();
    FindDuplicateDestinations();
    // The visibility of the list is the result of the search: FindDuplicateDestinations leaves it
    // showing when there are duplicates.
    if (!lstDuplicates.Visible()) {
        pressNext();
        Progress().SetValue(0);
        return;
    }
    lstDuplicates.Move(lstSelected.Left(), lstSelected.Top(), lstSelected.Width(), lstSelected.Height());
    SetPageText({"The Import Wizard has found duplicated destination fields", "",
                 "The following is a list of the found duplicates", "(The Database field '-' Source Field)",
                 "", "Press Next to Continue"});
    QStringList destinations;
    bool allAddress = true;
    for (int i = 0; i < lstDuplicates.ListCount(); ++i) {
        // The destination is the first word of a row: "PaidAmount - Deposit" gives "PaidAmount".
        destinations << lstDuplicates.List(i).section(QLatin1Char(' '), 0, 0);
        allAddress = allAddress && lstDuplicates.List(i).startsWith(core::col::Address);
    }
    // Several source fields may share the address when clients are imported, so duplicates there
    // alone do not stop the wizard.
    if (Option1.Value() && allAddress) {
        pressNext();
        return;
    }
    // True when all duplicates share one destination: two rows of PaidAmount give 2 == 2, while
    // two more of InvoiceNum give 2 against 4. Special linking is offered just for PaidAmount and
    // ContactID, and the button's tag tells which: empty for the first, the field name for the
    // second.
    if (Option2.Value() && destinations.count(destinations.value(0)) == destinations.size()) {
        if (destinations.value(0) == core::col::PaidAmount) {
            cmdSpecial.SetVisible(true);
            cmdSpecial.SetTag(QString());
        } else if (destinations.value(0) == core::col::ContactID) {
            cmdSpecial.SetVisible(true);
            cmdSpecial.SetTag(core::col::ContactID);
        }
    }
    // Next now leads to step 4, the destinations, so that the duplicates can be changed. Back is
    // disabled, because from 3 it would go to the grid page.
    WizardStep = 3;
    cmdNext1.SetEnabled(false);
    Progress().SetValue(0);
}

void frmImportOld::stepOptions() {
    PlaceLabelRightOf(Image1, 50);
    SetPageText({"Press Next to Begin the Import."});
    cmdSave.SetVisible(true);
    ShowPicture(QStringLiteral("bmps\\monytrak.bmp"));
    // Clients have no problem options; they can only save the definition or start the import.
    if (!Option2.Value())
        return;
    FrameProblems.Move(Label1.Left(), Label1.Top() + Label1.Height());
    for (ui::Control* c : std::initializer_list<ui::Control*>{&FrameProblems, &FrameNoFind, &Option4_1,
                                                              &Option4_2, &FrameExisting})
        c->SetVisible(true);
    for (auto& o : Option6_)
        o->SetVisible(true);
    // The details of a new contact are shown only while this tag is empty.
    if (Option4_2.Tag().isEmpty())
        for (ui::Control* c : std::initializer_list<ui::Control*>{&Picture1, &Option7_0, &Option7_1,
                                                                  &txtFirstName, &txtLastName})
            c->SetVisible(true);
    // The block above has just shown the person's name boxes, so they are swapped for the company
    // box when the import field holds the person's name.
    if (Option7_1.Value() && Option4_2.Tag().isEmpty()) {
        txtFirstName.SetVisible(false);
        txtLastName.SetVisible(false);
        txtCompanyName.SetVisible(true);
    }
}

void frmImportOld::stepImport() {
    StartClip();
    PlaceLabelRightOf(ActiveMovie1, 50);
    SetPageText({"Importing, Please Wait."});
    // Disabled before events are handled, so that the import can be neither cancelled nor started
    // twice. They are not enabled again, as the form closes at the end.
    for (ui::CommandButton* b : {&cmdCancel, &cmdNext0, &cmdNext1})
        b->SetEnabled(false);
    ui::DoEvents();
    DoImport();
    ActiveMovie1.SetVisible(false);
    ActiveMovie1.Stop();
    Progress().SetValue(100);
    Unload();
}

// Index 2 adds a new contact and needs its details; with index 1 the record is ignored and these
// inputs are disabled.
void frmImportOld::Option4_Click(int Index) {
    const bool add = Index == 2;
    txtFirstName.SetEnabled(add);
    txtLastName.SetEnabled(add);
    Option7_0.SetEnabled(txtFirstName.Enabled());
    Option7_1.SetEnabled(txtFirstName.Enabled());
}

void frmImportOld::Option7_Click(int Index) {
    // The boxes ask for what the source does not supply: when the import field is the company
    // name, the person's names are typed in, and the other way round.
    const bool company = Index == 0;
    txtFirstName.SetVisible(company);
    txtLastName.SetVisible(company);
    txtCompanyName.SetVisible(!company);
}

// The start row stays within the source, and the grid shows it as its current row. A row the grid
// refuses is corrected one step at a time, towards 0 (or up from 0), until one is taken or none can be.
void frmImportOld::txtStartRow_Change() {
    const long value = long(vb::Val(txtStartRow.Text()));
    if (value > UpDown1.Max()) {
        // With a limit of 50, typing 80 writes 50 into the box, and the change this makes is
        // handled with the corrected value. That is why nothing is applied here.
        txtStartRow.SetText(QString::number(UpDown1.Max()));
        return;
    }
    applyStartRow(value);
    // Changes caused by the correction below still apply their row and record whether it failed,
    // but do not start a correction of their own.
    if (InStartRowChange)
        return;
    InStartRowChange = true;
    long attempt = value;
    // A refused 3 is followed by 2, 1 and 0, then by 1 and 0 in turn, so the count of tries is
    // what ends the loop when no row is accepted. In a grid with no rows the first step up from 0
    // already passes the row count and stops it.
    for (long tries = 0; startRowFailed_ && tries <= DBGrid1.RowCount() + 1; ++tries) {
        startRowFailed_ = false;
        attempt += attempt > 0 ? -1 : 1;
        if (attempt > DBGrid1.RowCount())
            break;
        applyStartRow(attempt);
        ui::DoEvents();
    }
    // Cleared even when no row was accepted, so that the failure does not carry over to the next
    // change.
    startRowFailed_ = false;
    InStartRowChange = false;
}

void frmImportOld::applyStartRow(long value) {
    startRowFailed_ = !platform::TrySilently([&] {
        // Scrolls so that the wanted row is in view, then selects it relative to the first visible
        // row. With 10 visible rows, row 25 is 15 beyond, the first row becomes 16 and the
        // selected row 25 - 16 = 9. Row 7 is not beyond, so the grid starts at 0 and selects 7.
        const long beyond = value - DBGrid1.VisibleRows();
        if (beyond > 0)
            DBGrid1.SetFirstRow(beyond + 1);
        else
            DBGrid1.SetFirstRow(0);
        DBGrid1.SetRow(int(value - DBGrid1.FirstRow()));
    });
}

void frmImportOld::DBGrid1_NoArgEvent() {
    // The reverse of applyStartRow: first row 16 and selected row 9 give start row 25. A negative
    // row means that none is current, and the box then keeps its text.
    if (DBGrid1.Row() >= 0)
        txtStartRow.SetText(QString::number(DBGrid1.FirstRow() + DBGrid1.Row()));
}
