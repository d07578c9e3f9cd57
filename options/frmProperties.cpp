/*
 * Shows facts about the open user database in a one-tab dialog. The constructor lays out labels
 * that hold only their titles, and loading appends a value behind each title: path and size come
 * from the database file, counts and amounts from the contacts table and stored queries. The work
 * that can fail runs inside Step, so a source that cannot be read does not keep the other facts
 * from being shown. Because values are appended, a label must hold its bare title before it is
 * filled.
 */
#include "options/frmProperties.h"
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Twips.h"
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <optional>

namespace {

using platform::Step;
using platform::Value;

// The further pages hold only an empty frame each; no tab shows them.
options::Pages MakePages(QWidget* parent) {
    options::Pages pages = options::MakePages(parent);
    // Page 0 is skipped because the constructor fills it with the labels. Each new QFrame is owned
    // by its page's container, so nothing has to delete it here.
    for (size_t i = 1; i < pages.size(); ++i)
        new QFrame(pages[i]->container());
    return pages;
}

// Top and width are pixels, since they go straight to QWidget::setGeometry; callers convert from
// twips first.
void EtchedLine(QWidget* parent, int top, int width) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, top, width, 2);
}

} // namespace

// The labels take the container of picOptions[0] as their parent, so picOptions must stay declared
// ahead of them in the class: C++ initialises members in declaration order, whatever the order of
// this list.
frmProperties::frmProperties()
    : Form(QStringLiteral("frmProperties")), tbsOptions(this), picOptions(MakePages(this)),
      lblDbName(picOptions[0]->container(), "Database Name:"),
      lblFileSize(picOptions[0]->container(), "File Size:"),
      lblNumClients(picOptions[0]->container(), "Total Number of Clients:"),
      lblNumClientsDebts(picOptions[0]->container(), "Clients with Debts:"),
      lblNumDebts(picOptions[0]->container(), "Number of Debts:"),
      lblAmountOwed(picOptions[0]->container(), "Total Amount Owed:"),
      lblAvgAmountOwed(picOptions[0]->container(), "Average Amount Owed:"),
      lblPaidAmount(picOptions[0]->container(), "Total Amount Paid:") {
    SetFixedDialog();
    SetCaption(QStringLiteral("Properties"));
    SetWidth(6300);
    SetHeight(4380);
    tbsOptions.Move(120, 120, 5940, 3480);
    tbsOptions.Tabs()
        .Add(QStringLiteral("PROPERTIES"), QStringLiteral("Properties"))
        .SetToolTipText(QStringLiteral("Properties For Current Database"));
    for (const auto& page : picOptions)
        page->Move(options::PageLeft, 120 + tbsOptions.ClientTop() + 60, 5760, 3000);
    lblDbName.Move(120, 120, 5520, 255);
    lblFileSize.Move(120, 420, 5520, 255);
    lblFileSize.SetToolTipText(QStringLiteral("Double Click to Compact Database"));
    EtchedLine(picOptions[0]->container(), ui::toPx(780), ui::toPx(5640));
    double top = 900;
    for (ui::Label* label : {&lblNumClients, &lblNumClientsDebts, &lblNumDebts, &lblAmountOwed,
                             &lblAvgAmountOwed, &lblPaidAmount}) {
        label->Move(120, top, 5520, 255);
        top += 300;
    }
    // Six steps of 300 have taken top from 900 to 2700, so this line lies at 2760 twips, under the
    // last label, which ends at 2400 + 255 = 2655.
    EtchedLine(picOptions[0]->container(), ui::toPx(top + 60), ui::toPx(5640));
    cmdCancel[1] = std::make_unique<ui::CommandButton>(this, "&OK");
    cmdCancel[0] = std::make_unique<ui::CommandButton>(this, "&Cancel");
    // Both buttons just close the window, as there is nothing to save; they differ in being the
    // default and the cancel button.
    for (int i = 0; i < 2; ++i) {
        cmdCancel[size_t(i)]->SetIndex(i);
        cmdCancel[size_t(i)]->Click = [this] { Unload(); };
    }
    cmdCancel[1]->Move(3480, 3720, 1215, 375);
    cmdCancel[1]->SetDefault(true);
    cmdCancel[0]->Move(4845, 3720, 1215, 375);
    cmdCancel[0]->SetCancel(true);
    tbsOptions.Click = [this] { tbsOptions_Click(); };
    lblFileSize.DblClick = [this] { lblFileSize_DblClick(); };
}

void frmProperties::Form_Load() {
    ThreeD::BusyPointer();
    ThreeD::CenterOnScreen(*this);
    tbsOptions_Click();
    LoadProperties();
    // findChildren searches the whole tree, so Ctrl+Tab is caught whichever control has the focus.
    // A widget created after this loop would not be covered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    ThreeD::DefaultPointer();
}

bool frmProperties::eventFilter(QObject* watched, QEvent* e) {
    if (options::IsCtrlTab(e)) {
        // 9 is the Tab key code and 2 the Ctrl mask. Returning true ends the event here, so the
        // focused control does not act on the same key press.
        Form_KeyDown(9, 2);
        return true;
    }
    return Form::eventFilter(watched, e);
}

// Ctrl+Tab selects the next tab, the first after the last; with one tab it stays.
void frmProperties::Form_KeyDown(int KeyCode, int Shift) {
    if (KeyCode == 9 && Shift == 2)
        options::SelectNextTab(tbsOptions);
}

void frmProperties::tbsOptions_Click() {
    options::ShowChosenPage(tbsOptions, picOptions);
}

// A long path that does not fit is shortened in its middle, and the tool tip shows it whole.
void frmProperties::setDbName(const QString& caption) {
    // The width is read before the caption changes and put back afterwards, so the path is
    // shortened against the laid-out width and not against one that follows the text.
    const double width = lblDbName.Width();
    lblDbName.SetCaption(caption);
    lblDbName.SetToolTipText(caption);
    lblDbName.SetWidth(width);
    QLabel* shown = lblDbName.label();
    shown->setText(
        shown->fontMetrics().elidedText(caption, Qt::ElideMiddle, shown->contentsRect().width() - 2));
}

// Meant to run once per window, from Form_Load: each step reads the present caption and adds to
// it, so a second call would put a second value behind the first.
void frmProperties::LoadProperties() {
    setDbName(lblDbName.Caption() + QLatin1Char(' ') + core::DatabasePath);
    ShowFileSize();
    appendCount(lblNumClients, core::table::Contacts, true, nullptr);
    appendCount(lblNumClientsDebts, QStringLiteral("qGetNumDebtContacts"), false, "count");
    appendCount(lblNumDebts, QStringLiteral("qGetAllNonPaidDebts"), true, nullptr);
    appendAmount(lblAmountOwed, QStringLiteral("qSumAll"), "Sum");
    appendAmount(lblAvgAmountOwed, QStringLiteral("qAvgAll"), "Avg");
    appendAmount(lblPaidAmount, QStringLiteral("qPaidAll"), "Paid");
}

// A source that fails to open counts as empty, after its report.
void frmProperties::appendCount(ui::Label& label, const QString& source, bool countRows, const char* field) {
    // Declared before the recordset so that it is destroyed after it; the rows never outlive their
    // database.
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> rows;
    Step([&] {
        database.emplace();
        rows = (*database)->OpenRecordset(source);
    });
    if (!rows || rows->EOF_()) {
        label.SetCaption(label.Caption() + QStringLiteral(" 0"));
        return;
    }
    Step([&] {
        QString value;
        // With countRows the value is the number of rows and field is not used, so callers pass
        // nullptr. Otherwise the query has already counted, and field names the column of its
        // first row that holds the result.
        if (countRows) {
            // As in DAO, RecordCount is reliable only once the last row has been visited.
            rows->MoveLast();
            value = QString::number(rows->RecordCount());
        } else {
            value = vb::CStr(rows->Field(QString::fromLatin1(field)));
        }
        label.SetCaption(label.Caption() + QLatin1Char(' ') + value);
    });
}

// A Null amount shows nothing after the blank.
void frmProperties::appendAmount(ui::Label& label, const QString& query, const char* field) {
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> rows;
    Step([&] {
        database.emplace();
        rows = (*database)->OpenRecordset(query);
    });
    // No row at all gives a zero in currency format, unlike a row whose amount is Null.
    if (!rows || rows->EOF_()) {
        label.SetCaption(label.Caption() + QLatin1Char(' ') +
                         vb::Format(Value(0), QStringLiteral("Currency")));
        return;
    }
    Step([&] {
        const Value amount = rows->Field(QString::fromLatin1(field));
        label.SetCaption(label.Caption() + QLatin1Char(' ') +
                         (amount.isNull() ? QString() : vb::Format(amount, QStringLiteral("Currency"))));
    });
}

// Divides by 1024 at most twice, and only while the result stays above 1. 1024 bytes give exactly
// 1 and remain "1,024 Bytes"; 1536 become "1.5 KB"; 2097152 pass through 2048 KB to "2 MB". Larger
// files stay in MB.
QString frmProperties::SizeText(double bytes) {
    double size = bytes;
    QString unit = QStringLiteral(" Bytes");
    for (const char* larger : {" KB", " MB"}) {
        if (size / 1024 > 1) {
            size /= 1024;
            unit = QString::fromLatin1(larger);
        }
    }
    // Whole sizes get a format without decimals, so 2 reads "2 MB" and not "2.0 MB"; others show
    // one or two decimals.
    const bool fraction = vb::CStr(Value(size)).contains(QLatin1Char('.'));
    return vb::Format(Value(size), fraction ? QStringLiteral("#,##0.0#") : QStringLiteral("#,##0")) + unit;
}

void frmProperties::ShowFileSize() {
    double bytes = 0;
    Step([&] {
        const QFileInfo file(core::DatabasePath);
        // The error is raised inside Step, so a missing file leaves bytes at 0 and the label reads
        // "0 Bytes".
        if (!file.exists())
            throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
        bytes = double(file.size());
    });
    lblFileSize.SetCaption(lblFileSize.Caption() + QLatin1Char(' ') + SizeText(bytes));
}

// Compacts without asking; the other facts are not read again.
void frmProperties::lblFileSize_DblClick() {
    ThreeD::BusyPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Compacting Database, Please Wait..."));
    Files_And_Stuff::CompactDataFile(core::DatabasePath, false);
    // The title is set afresh because ShowFileSize appends; otherwise the new size would follow
    // the old one.
    lblFileSize.SetCaption(QStringLiteral("File Size:"));
    ShowFileSize();
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}
