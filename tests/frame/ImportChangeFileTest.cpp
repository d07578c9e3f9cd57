// The import's Change File cancelled in the real file dialog, after a name was typed into its box, by Esc:
// the file is bound again and the window is as it was, with the columns listed, every match and its sample,
// the row the user was on with its column and sample, Change File and Start. Under a window manager (ctest's
// ImportChangeFileUnderWindowManager) the keys are typed on the display once the dialog holds its focus;
// offscreen they go to the dialog's box through the toolkit.
#include "core/Startup.h"
#include "import/frmImport.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/RealAnswers.h"
#include "tests/support/WindowManager.h"
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <utility>
#include <vector>

namespace {

using testsupport::Eventually;

class ImportChangeFileTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (testsupport::WindowManagerWanted() && !testsupport::WindowManagerRuns())
            FAIL() << "no window manager manages the display";
    }

    // The user clicks the field's row, and picks the column when one is given.
    static void ClickRow(frmImport& w, const QString& field, const QString& column = QString()) {
        ui::ListItem* row = w.lstMatch.FindItem(field);
        ASSERT_NE(row, nullptr) << "no row " << field.toStdString();
        w.lstMatch.SetSelectedItem(row);
        w.lstMatch_ItemClick(row);
        if (column.isEmpty())
            return;
        const int at = Entries(w.cboView).indexOf(column);
        ASSERT_GE(at, 0) << "no column " << column.toStdString();
        w.cboView.SetListIndex(at);
    }

    // What the window shows of its source and matches.
    static std::string Shown(frmImport& w) {
        QStringList shown{"columns: " + Entries(w.cboView).join(", ")};
        for (int i = 1; i <= w.lstMatch.ListItems().Count(); ++i) {
            const ui::ListItem& row = w.lstMatch.ListItems()(i);
            if (!row.Icon().IsEmpty())
                shown << row.Text() + " matched to " + row.SubItems(1) + ", sample " + row.SubItems(2);
        }
        const ui::ListItem* on = w.lstMatch.SelectedItem();
        shown << "on " + (on ? on->Text() : QString("no row")) + ", showing '" + w.cboView.Text() + "'" +
                     (w.F1Book1.Visible() ? " with sample " + w.F1Book1.TextRC(1, 1) : QString());
        shown << w.cmdStart.Caption() + (w.cmdStart.Enabled() ? " on" : " off") + ", Start" +
                     (w.cmdGo.Enabled() ? " on" : " off");
        return shown.join("\n").toStdString();
    }

    // Presses Change File and answers the real file dialog: `typed` into its file-name box, then Esc.
    void ChangeFileCancelledByEsc(frmImport& w, const QString& typed) {
        testsupport::RealDialogs shown;
        const bool onDisplay = testsupport::WindowManagerRuns();
        {
            const testsupport::RealAnswers answers({[&](QWidget& dialog) {
                ASSERT_TRUE(qobject_cast<QFileDialog*>(&dialog));
                auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_TRUE(box && Eventually([box] { return box->hasFocus(); }))
                    << "the file dialog's box never took the keys";
                if (onDisplay)
                    for (const QChar letter : typed)
                        testsupport::TypeOnDisplay(QByteArray(1, letter.toLatin1()).constData());
                else
                    QTest::keyClicks(box, typed);
                EXPECT_TRUE(Eventually([&] { return box->text() == typed; }))
                    << "the box holds \"" << box->text().toStdString() << "\"";
                if (onDisplay)
                    testsupport::TypeOnDisplay("Escape");
                else
                    QTest::keyClick(box, Qt::Key_Escape);
            }});
            w.cmdStart.Press();
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the file dialog is still up";
    }
};

TEST_F(ImportChangeFileTest, ChangeFileCancelledByEscInTheRealDialogLeavesTheWindowAsItWas) {
    SeedBook();
    StartWith("frmMain");
    Settle();
    const QString source = scratch("people.csv");
    QFile csv(source);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("CompanyName,Phone,City\r\nAcme,555 0101,Leeds\r\nZeta Ltd,555 0202,York\r\n");
    csv.close();
    using Pick = std::pair<const char*, const char*>; // a row, and the column picked for it ("" none)
    const struct {
        const char* what;
        std::vector<Pick> picks; // in order; the window is left on the last row picked
    } cases[] = {
        {"two matches, on the last", {{"CompanyName", "CompanyName"}, {"WorkPhone", "Phone"}}},
        {"two matches, on the first",
         {{"CompanyName", "CompanyName"}, {"WorkPhone", "Phone"}, {"CompanyName", ""}}},
        {"two matches, on a row not matched",
         {{"CompanyName", "City"}, {"WorkPhone", "Phone"}, {"Description", ""}}},
        {"nothing matched, on a row", {{"Description", ""}}},
        {"nothing clicked since the file was chosen", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Registry::SaveSetting("Sample", "False");
        script.expectMessage("Backup Database?", ui::vbNo).expectOpenFile(source);
        Frame().mnuFileImport[0].DoClick();
        script.verify();
        ASSERT_TRUE(ui::IsLoaded<frmImport>());
        frmImport& w = ui::Get<frmImport>();
        Settle();
        for (const auto& [field, column] : c.picks)
            ClickRow(w, field, column);
        const std::string before = Shown(w);

        ChangeFileCancelledByEsc(w, "elsewhere");
        ASSERT_TRUE(ui::IsLoaded<frmImport>());
        EXPECT_EQ(w.SourceFile(), source);
        EXPECT_EQ(w.Data1.RecordSource(), "people#csv");
        EXPECT_EQ(Shown(w), before);
        w.cmdCancel.Press();
        ASSERT_FALSE(ui::IsLoaded<frmImport>());
    }
}

} // namespace
