/*
 * Lets the user choose the existing-debt policy, the start row and the header setting, and keeps
 * them for the imports. Form_Load fills the controls and the preview, Form_Activate restores the
 * header box, OK stores the policy and the start row, and Form_Unload stores the header setting
 * however the form is closed. The start row travels to and from the custom import window in the
 * Tag of its lstMatch. The preview walks that window's own recordset, and toggling the header box
 * binds a changed copy there and fills the preview again. The Tag of F1Book1, "Done", marks a
 * finished preview that need not be read again.
 */
#include "import/frmImportOptions.h"
#include "core/Files.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "import/frmImport.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include <QFile>

using platform::Step;
using platform::TrySilently;

namespace {

// The captions in the order of their indexes; the buttons stand in the order 2, 0, 1, 3, 4.
const char* const OptionCaptions[] = {
    "Remove All Debts Before Import", "Set All Debts to Paid Before Import", "Ignore Existing Debts",
    "Set Debts to Paid if not Updated During Import", "Remove Debts if not Updated During Import"};
const int OptionTops[] = {420, 720, 120, 1020, 1320};

constexpr int PreviewRows = 49;

// The custom import window while it is open; the company-file import has none.
frmImport* ImportWindow() {
    // Null when no such form is found or it has another type, so the result is tested before each
    // use.
    return dynamic_cast<frmImport*>(ui::FindForm(QStringLiteral("frmImport")));
}

const QByteArray LineBreak("\r\n");

} // namespace

frmImportOptions::frmImportOptions()
    : ui::Form(QStringLiteral("frmImportOptions")), cmdOK(this, QStringLiteral("&OK")),
      cmdCancel(this, QStringLiteral("&Cancel")), Label1(this, QStringLiteral("Start Import Row")),
      txtStartRow(this), Check1(this, QStringLiteral("File Has a Header Record")), F1Book1(this) {
    SetCaption(QStringLiteral("Import Options"));
    SetFixedDialog();
    for (int i = 0; i < 5; ++i) {
        Option1Buttons[size_t(i)] =
            std::make_unique<ui::OptionButton>(this, QString::fromLatin1(OptionCaptions[i]));
        // The index is also the number stored under "ImportOption", so the order of the captions
        // must not change.
        Option1(i).SetIndex(i);
        Option1(i).Move(150, OptionTops[i], 3900, 255);
    }
    SetWidth(8505);
    SetHeight(5700);
    cmdOK.Move(4260, 120, 1035, 375);
    cmdOK.SetDefault(true);
    cmdCancel.Move(4260, 540, 1035, 375);
    cmdCancel.SetCancel(true);
    Label1.Move(7020, 120, 1215, 255);
    txtStartRow.Move(7020, 360, 1215, 285);
    Check1.Move(5760, 1440, 2475, 255);
    Check1.SetValue(ui::vbChecked);
    Check1.widget()->setLayoutDirection(Qt::RightToLeft); // the caption stands left of the box
    F1Book1.Move(120, 1800, 8115, 3255);
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    Check1.Click = [this] { Check1_Click(); };
    txtStartRow.Change = [this] { txtStartRow_Change(); };
    F1Book1.DblClick = [this](int row, int col) { F1Book1_DblClick(row, col); };
}

void frmImportOptions::Form_Load() {
    // An earlier unload leaves the flag set, and FillPreview would then copy no rows.
    unloading_ = false;
    ThreeD::BusyPointer();
    TrySilently([this] {
        const int option =
            int(vb::Val(Registry::GetSetting(QStringLiteral("ImportOption"), QStringLiteral("3"))));
        // A stored number outside 0 to 4 selects nothing here; without the test, at() in Option1
        // would throw.
        if (option >= 0 && option <= 4)
            Option1(option).SetValue(true);
    });
    TrySilently([this] {
        if (frmImport* w = ImportWindow())
            txtStartRow.SetText(w->lstMatch.Tag());
    });
    FillPreview();
}

void frmImportOptions::Form_Activate() {
    TrySilently([this] {
        // Check1_Click returns at once while the box is hidden. Restoring the stored value
        // therefore cannot set off a rebinding of the source, as a click by the user does.
        Check1.SetVisible(false);
        Check1.SetValue(int(vb::Val(Registry::GetSetting(QStringLiteral("Header"), QStringLiteral("1")))));
        Check1.SetVisible(true);
    });
    ThreeD::DefaultPointer();
}

void frmImportOptions::Form_Resize() {
    ThreeD::CenterOnScreen(*this);
}

void frmImportOptions::cmdOK_Click() {
    TrySilently([this] { Hide(); });
    TrySilently([this] {
        // With no button selected nothing is written, and the policy stored before stays.
        for (int i = 0; i < 5; ++i)
            if (Option1(i).Value())
                Registry::SaveSetting(QStringLiteral("ImportOption"), QString::number(i));
    });
    TrySilently([this] {
        if (frmImport* w = ImportWindow())
            w->lstMatch.SetTag(txtStartRow.Text());
    });
    Unload();
}

void frmImportOptions::cmdCancel_Click() {
    Unload();
}

void frmImportOptions::Form_Unload(int& /*cancel*/) {
    // Stored on unload and not in cmdOK_Click, so the header setting is kept after Cancel too,
    // unlike the policy and the start row.
    TrySilently([this] { Registry::SaveSetting(QStringLiteral("Header"), QString::number(Check1.Value())); });
    // Set before DoEvents, so that a preview begun by an event delivered there finds the flag and
    // copies no rows.
    unloading_ = true;
    ui::DoEvents();
    TrySilently([this] { Solvanto_Source::HideForm(*this); });
}

void frmImportOptions::txtStartRow_Change() {
    const QString text = txtStartRow.Text();
    // One wrong character empties the whole box: "12x" becomes "", not "12". Setting the text may
    // raise Change again, and the test for empty text ends that second call.
    if (!text.isEmpty() && !vb::IsNumeric(text))
        txtStartRow.SetText(QString());
}

void frmImportOptions::F1Book1_DblClick(int row, int /*col*/) {
    // Grid row and record number agree because FillPreview puts the first record in row 1: a
    // double-click in row 5 gives start row 5.
    txtStartRow.SetText(QString::number(row));
}

// The first rows of the custom import's source, one column per field; the data control's own row moves.
void frmImportOptions::FillPreview() {
    // toggleHeader clears this tag when the source has changed; otherwise the rows already shown
    // are kept.
    if (F1Book1.Tag() == QLatin1String("Done"))
        return;
    Step([this] { F1Book1.ClearAll(); });
    frmImport* w = ImportWindow();
    sources::Recordset* rs = w ? w->Data1.Recordset() : nullptr;
    if (!rs)
        return;
    int row = 1;
    Step([&] {
        // This return leaves only the step, not the method. An empty source gets no column titles,
        // and the EOF test of the loop below decides what follows.
        if (rs->RecordCount() == 0)
            return;
        rs->MoveFirst();
        for (const sources::FieldDef& f : rs->Fields())
            F1Book1.SetColText(f.position + 1, f.name);
    });
    while (!rs->EOF_() && !unloading_) {
        // A value that cannot be read costs only the rest of its row, and the walk goes on with
        // the next record. A failed MoveNext must end the loop, which would otherwise read the
        // same record again.
        Step([&] {
            for (const sources::FieldDef& f : rs->Fields()) {
                const platform::Value v = rs->Field(f.position);
                F1Book1.SetTextRC(row, f.position + 1, v.isNull() ? QString() : vb::Trim(vb::CStr(v)));
            }
        });
        if (!Step([&] { rs->MoveNext(); }))
            break;
        // Once row 49 is filled, row becomes 50 and the walk stops, however long the source is.
        if (++row > PreviewRows) {
            TrySilently([this] { ZOrder(); });
            F1Book1.SetTag(QStringLiteral("Done"));
            ui::DoEvents();
            return;
        }
    }
    // When a failed move or the unloading ended the loop, the tag stays unset and a later call
    // reads the source from the start.
    if (rs->EOF_())
        F1Book1.SetTag(QStringLiteral("Done"));
    ThreeD::DefaultPointer();
}

void frmImportOptions::Check1_Click() {
    if (!Check1.Visible())
        return;
    frmImport* w = ImportWindow();
    if (!w)
        return;
    // Only a delimited text source has a line of column names to take away or give back.
    if (!w->Data1.Connect().startsWith(QLatin1String("Text"), Qt::CaseInsensitive))
        return;
    ThreeD::BusyPointer();
    toggleHeader(*w);
    ThreeD::DefaultPointer();
}

// Unchecked: an empty first line goes in front of a copy of the source, so that the user's first line
// is read as data; checked: a leading empty line is taken away again. The user's own file never changes.
void frmImportOptions::toggleHeader(frmImport& window) {
    // Copied by value: SourceFile returns a reference to the Tag of Frame2, which the rebinding
    // below may change.
    const QString source = window.SourceFile();
    Step([&] { window.TemplateFile(); });
    ui::DoEvents();
    QByteArray text;
    if (!Step([&] {
            QFile in(source);
            // Opened without text translation, so that the line breaks arrive as the bytes
            // LineBreak is compared with.
            if (!in.open(QIODevice::ReadOnly))
                throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
            text = in.readAll();
        })) {
        Step([&] { window.UseNewFile(source); });
        return;
    }
    // Unchecking turns "Name\r\n" into "\r\nName\r\n", and checking again takes those two bytes
    // off. Text that does not begin with a line break is copied unchanged when the box is checked.
    if (Check1.Value() == ui::vbChecked) {
        if (text.startsWith(LineBreak))
            text.remove(0, LineBreak.size());
    } else
        text.prepend(LineBreak);
    QString copy;
    const bool written = Step([&] {
        copy = Files_And_Stuff::MakeTempFile();
        // The file object ends with this step, so the copy is flushed and closed before UseNewFile
        // binds it. An empty name, a failed open or a short write all count as having no copy.
        QFile out(copy);
        if (copy.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(text) != text.size())
            throw platform::Error(platform::err::PathFileAccess, QStringLiteral("Path/File access error"));
    });
    // Without a copy the source is bound again as it was.
    Step([&] { window.UseNewFile(written ? copy : source); });
    // Without clearing the tag FillPreview would return at once and keep showing the rows of the
    // old binding.
    F1Book1.SetTag(QString());
    FillPreview();
}
