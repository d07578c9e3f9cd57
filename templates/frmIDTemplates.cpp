/*
 * Shows the templates as a list with ticks and stores which of them serve one identifier. Loading
 * fills the list, then CheckAssignedTemplates ticks the rows it finds for the identifier. OK walks
 * the stored templates, finds each one's entry by its ID and passes its identifier list through
 * AddIdentifier or RemoveIdentifier. The identifier is not kept here: it is read from the combo
 * box of the template set-up window when needed.
 */
#include "templates/frmIDTemplates.h"
#include "core/Columns.h"
#include "core/ListRecord.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/ui/Twips.h"
#include "templates/frmTemplateSetup.h"
#include <optional>

namespace {
constexpr double kMargin = 50;
}

frmIDTemplates::frmIDTemplates()
    : Form(QStringLiteral("frmIDTemplates")), Label1(this), List1(this, ui::vbListBoxCheckbox),
      cmdOK(this, QStringLiteral("&OK")), cmdCancel(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Select Templates"));
    SetFixedDialog();
    setFixedSize(ui::toPx(3615), ui::toPx(3195));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    Label1.SetFont(font);
    Label1.SetAlignment(2);
    Label1.SetWordWrap(true);
    Label1.SetAutoSize(true);
    Label1.SetBackStyle(0);
    Label1.SetCaption(QStringLiteral("Select The Templates to Send to the Selected Identifer."));
    // The height 375 set here lasts, since Form_Resize gives the buttons only a left, a top and a
    // width.
    cmdOK.Move(0, 0, 1000, 375);
    cmdCancel.Move(0, 0, 1000, 375);
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

QString frmIDTemplates::identifier() const {
    return ui::Get<frmTemplateSetup>().cboIdentifiers.Text();
}

void frmIDTemplates::Form_Load() {
    ThreeD::BusyPointer();
    platform::Step([this] { Solvanto_Source::LoadTemplateList(List1); });
    // The ticks need the filled list, because each template's ID is looked up in it.
    CheckAssignedTemplates();
    ThreeD::DefaultPointer();
    Form_Resize();
    ThreeD::CenterOnScreen(*this);
}

void frmIDTemplates::Form_Resize() {
    platform::TrySilently([this] {
        const double width = ScaleWidth(), height = ScaleHeight();
        Label1.Move(0, Label1.Top(), width);
        const QString caption = Label1.Caption();
        // The caption is changed and put back after the new width is set and before the height is
        // read, so that listTop follows the height of the text wrapped at this width.
        Label1.SetCaption(caption + QLatin1Char(' '));
        Label1.SetCaption(caption.trimmed());
        const double listTop = Label1.Top() + Label1.Height() + kMargin;
        // The whole-number division comes first: a width of 3615 gives 451 * 6 = 2706, less the
        // margin 2656. The buttons then start at 2756 and are 809 wide.
        const double listWidth = double(int(width) / 8 * 6) - kMargin;
        List1.Move(kMargin, listTop, listWidth, height - listTop - kMargin);
        const double buttonLeft = List1.Left() + List1.Width() + kMargin;
        cmdOK.Move(buttonLeft, listTop, width - buttonLeft - kMargin);
        cmdCancel.Move(buttonLeft, cmdOK.Top() + cmdOK.Height() + kMargin, width - buttonLeft - kMargin);
    });
}

// An identifier without templates of its own is shown with every template ticked.
void frmIDTemplates::CheckAssignedTemplates() {
    platform::Step([this] {
        const core::UserDb database;
        auto rows =
            core::OpenQuery(*database, QStringLiteral("qGetIDTemplates"),
                            {{QStringLiteral("Which"), TemplateRules::QuotedIdentifier(identifier())}});
        if (rows->EOF_()) {
            rows->Close();
            rows = database->OpenRecordset(QStringLiteral("qGetTemplates"));
        }
        for (; !rows->EOF_(); rows->MoveNext()) {
            const int at = Solvanto_Source::FindItemData(List1, rows->Field(core::col::ID));
            if (at >= 0)
                List1.SetSelected(at, true);
        }
        rows->Close();
    });
}

QString frmIDTemplates::AddIdentifier(const QString& list, const QString& identifier) {
    const QString quoted = TemplateRules::QuotedIdentifier(identifier);
    // The added blank turns an empty list into a single blank, which is replaced by the identifier
    // without a comma. Adding q to a stored x gives "x ,q", with a blank before the comma.
    QString result = list + QLatin1Char(' ');
    if (!result.contains(quoted)) {
        if (result == QLatin1String(" "))
            result = quoted;
        else
            result += QLatin1Char(',') + quoted;
    }
    return result.trimmed();
}

QString frmIDTemplates::RemoveIdentifier(const QString& list, const QString& identifier) {
    const QString quoted = TemplateRules::QuotedIdentifier(identifier);
    QString result = list;
    // The blank gives the last entry a character after it, as a comma does for the others.
    if (!result.isEmpty())
        result += QLatin1Char(' ');
    const qsizetype at = result.indexOf(quoted);
    if (at < 0)
        return result;
    // The identifier goes together with the comma or blank after it. Taking q from "x ,q ,r "
    // leaves "x ,,r ", which the loop below turns into "x ,r ".
    result.remove(at, quoted.size() + 1);
    while (result.contains(QLatin1String(",,")))
        result.replace(QLatin1String(",,"), QLatin1String(","));
    if (result.startsWith(QLatin1Char(',')))
        result.remove(0, 1);
    // Taking out the last entry leaves the comma before it: "x,q" without q is "x," here and "x"
    // after this step.
    if (result.endsWith(QLatin1Char(',')))
        result.chop(1);
    return result;
}

void frmIDTemplates::cmdOK_Click() {
    ThreeD::BusyPointer();
    storeTicks(identifier());
    ThreeD::DefaultPointer();
    Unload();
}

// Every template is written, changed or not, in one transaction: on a full disk none changes and the
// user is told once, rather than once for each template. The database is closed again before the window
// goes.
void frmIDTemplates::storeTicks(const QString& chosen) {
    std::optional<core::UserDb> database;
    if (!platform::Step([&] { database.emplace(); }))
        return;
    Solvanto_Source::InOneTransaction(**database, [&] {
        std::unique_ptr<db::Recordset> rows;
        platform::Step([&] { rows = (*database)->OpenRecordset(QStringLiteral("qGetTemplates")); });
        for (; rows && !rows->EOF_(); rows->MoveNext())
            platform::Step([&] {
                rows->Edit();
                const QString list = Solvanto_Source::TrimNull(rows->Field(core::col::Identifiers));
                const int at = Solvanto_Source::FindItemData(List1, rows->Field(core::col::ID));
                // A template with no entry in the list counts as unticked, so the identifier is
                // taken out of it.
                const bool ticked = at >= 0 && List1.Selected(at);
                rows->SetField(core::col::Identifiers,
                               ticked ? AddIdentifier(list, chosen) : RemoveIdentifier(list, chosen));
                rows->Update();
            });
        platform::Step([&] {
            if (rows)
                rows->Close();
        });
    });
}

void frmIDTemplates::cmdCancel_Click() {
    Unload();
}
