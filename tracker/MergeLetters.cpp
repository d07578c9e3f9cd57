#include "tracker/MergeLetters.h"
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "tracker/frmWP.h"
#include <QElapsedTimer>
#include <QFile>
#include <cassert>

namespace Files_And_Stuff {
namespace {

using platform::Value;

// The merge's failure notices are the plain system box.
void Notice(const QString& text) {
    ui::SystemMsgBox(text, core::AppTitle);
}

// The frame's toolbar timer is held for the whole run, so that its periodic work does not run between
// letters.
class FrameTimerHeld {
public:
    FrameTimerHeld() { set(false); }
    ~FrameTimerHeld() { set(true); }

private:
    static void set(bool enabled) {
        platform::Step([enabled] {
            if (core::Frame* frame = core::TheFrame())
                frame->SetToolbarTimer(enabled);
        });
    }
};

constexpr qsizetype SenderFields = 6;

QStringList SenderNames() {
    return {"Your Name", "Your Title", "Your Company", "Your Address", "Your State", "Your PostCode"};
}

// The sender's details, read afresh for every letter.
QStringList SenderValues() {
    const auto s = Registry::ReadSettings({"YourName", "UserName", "YourTitle", "YourCompany", "CompanyName",
                                           "YourAddress", "YourState", "YourPCode"});
    using Registry::SettingOr;
    QStringList values{SettingOr(s[0], SettingOr(s[1])),
                       SettingOr(s[2]),
                       SettingOr(s[3], SettingOr(s[4])),
                       SettingOr(s[5]),
                       SettingOr(s[6]),
                       SettingOr(s[7])};
    for (QString& v : values)
        v = v.trimmed();
    return values;
}

// How each column of the record source becomes a field's value, worked out once per run.
struct Columns {
    enum class Kind { Text, Money, Date };
    std::vector<Kind> kinds;
    int firstName = -1;
    int lastName = -1;
};

Columns ColumnsOf(const db::Recordset& records) {
    using namespace core::col;
    Columns columns;
    for (int c = 0; c < records.FieldCount(); ++c) {
        const QString name = records.FieldName(c);
        const auto is = [&name](const QString& column) {
            return name.compare(column, Qt::CaseInsensitive) == 0;
        };
        columns.kinds.push_back(is(AmountDue) || is(DebtAmount) || is(PaidAmount) ? Columns::Kind::Money
                                : is(DebtDate)                                    ? Columns::Kind::Date
                                                                                  : Columns::Kind::Text);
        if (is(FirstName) && columns.firstName < 0)
            columns.firstName = c;
        if (is(LastName) && columns.lastName < 0)
            columns.lastName = c;
    }
    return columns;
}

QStringList FieldNames(const db::Recordset& records, bool senderFields) {
    QStringList names;
    for (int c = 0; c < records.FieldCount(); ++c)
        names << records.FieldName(c);
    names << "Full Name"
          << "DateToday"
          << "DateToday7";
    if (senderFields)
        names << SenderNames();
    assert(SenderNames().size() == SenderFields);
    return names;
}

QString ColumnValue(Columns::Kind kind, const Value& value) {
    if (kind == Columns::Kind::Text)
        return Solvanto_Source::TrimNull(value);
    // Only text can be blank; a blank or missing value stays empty.
    if (value.isNull() || (value.type() == Value::Type::String && Solvanto_Source::TrimNull(value).isEmpty()))
        return QString();
    return vb::Format(value, kind == Columns::Kind::Money ? QStringLiteral("Currency")
                                                          : QStringLiteral("Short Date"));
}

QString TextOf(const db::Recordset& records, int column) {
    return column < 0 ? QString() : Solvanto_Source::TrimNull(records.Field(column));
}

// Today and a week from today as short dates.
QStringList TodayTexts() {
    const QDate today = vb::Today();
    return {vb::Format(Value(today), QStringLiteral("Short Date")),
            vb::Format(Value(today.addDays(7)), QStringLiteral("Short Date"))};
}

QStringList FieldValues(const db::Recordset& records, const Columns& columns, bool senderFields) {
    QStringList values;
    values.reserve(records.FieldCount() + 3 + (senderFields ? SenderFields : 0));
    for (int c = 0; c < records.FieldCount(); ++c)
        values << ColumnValue(columns.kinds[c], records.Field(c));
    values << (TextOf(records, columns.firstName) + ' ' + TextOf(records, columns.lastName)).trimmed();
    values << TodayTexts();
    if (senderFields)
        values << SenderValues();
    return values;
}

// The template as the component reads it, else the file's raw content; false (after the notice) when
// neither gives a document.
bool ReadTemplate(wp::Editor& editor, const QString& path) {
    if (wp::ReadTerFile(editor, path))
        return true;
    QFile file(path);
    if (file.size() <= wp::MaxFileBytes && file.open(QIODevice::ReadOnly))
        editor.SetText(file.readAll());
    if (!editor.Text().isEmpty())
        return true;
    Notice(QStringLiteral("Failed to Read File"));
    return false;
}

// Clears the saved tick of a debt that gets no letter in this run. Only the tick for the template being
// merged goes: the same debt ticked for another template still waits for that template's letter.
void ClearSavedTick(db::Database& database, const Value& debt, int templateID) {
    auto query = database.QueryDefs(QStringLiteral("qGetSentInfo+"));
    query->SetParameter(QStringLiteral("TheID"), debt);
    query->SetParameter(QStringLiteral("Template"), templateID);
    auto rows = query->OpenRecordset();
    for (; !rows->EOF_(); rows->MoveNext()) {
        rows->Edit();
        rows->SetField(core::col::SelectedTick, false);
        rows->Update();
    }
}

// Unticks the merged debt's entry, or a ticked entry of the same text right after it that the user has
// not unticked yet.
void UntickMerged(ui::ListBox& list, const Value& debt) {
    int i = Solvanto_Source::FindItemData(list, debt);
    if (i < 0)
        return;
    const QString text = list.List(i);
    while (i < list.ListCount() && list.List(i) == text && !list.Selected(i))
        ++i;
    if (i >= list.ListCount() || list.List(i) != text)
        return;
    list.SetListIndex(i);
    list.SetSelected(i, false);
    list.SetListIndex(i + 1 < list.ListCount() ? i + 1 : -1);
    list.Refresh();
}

// Joins the letter just saved from Toc1 to Toc2 at the caret. Toc1 holds what the file now holds, so it
// is joined as it stands rather than read back from the file, which would only parse the text it was
// written from; Toc1 is left empty, with its storage kept for the next letter.
bool InsertSavedLetter(frmWP& wp, long part, long offset) {
    wp::Document& letter = wp.Toc1.document();
    const bool inserted = !letter.IsEmpty() && wp.Toc2.document().InsertDocumentFrom(letter, {part, offset});
    wp.Toc1.changed();
    if (inserted)
        wp.Toc2.changed();
    return inserted;
}

// One letter: merged in Toc1, saved to a temporary file and appended to Toc2 after a page break. False
// (after its notice) when it is left out.
bool MergeOne(frmWP& wp, const QStringList& names, const QStringList& values, bool& written) {
    wp.Toc1.setDocument(wp.Toc3.document());
    if (!wp::TerMergeFields(wp.Toc1, names, values, true)) {
        Notice(QStringLiteral("Failed To Merge"));
        return false;
    }
    const QString letter = MakeTempFile();
    wp.Toc1.SetOutputFormat(wp::RichTextFormat);
    if (!wp::SaveTerFile(wp.Toc1, letter)) {
        Notice(QStringLiteral("Failed To Save Temp"));
        return false;
    }
    if (written) {
        wp.Toc2.SetCommand(wp::CaretToEnd);
        wp::TerPageBreak(wp.Toc2, true);
        wp.Toc2.SetCommand(wp::CaretToEnd);
    }
    long part = 0, offset = 0;
    wp::GetTerCursorPos(wp.Toc2, part, offset);
    if (!InsertSavedLetter(wp, part, offset)) {
        Notice(QStringLiteral("Failed To InsertFile"));
        return false;
    }
    written = true;
    return true;
}

// The user's events (the Stop button, repainting) and the bar's progress are seen to between letters,
// at most every few milliseconds: once a letter, they would cost more than some letters' own work.
class Pace {
public:
    bool Due() {
        if (since_.isValid() && since_.elapsed() < EveryMs)
            return false;
        since_.start();
        return true;
    }

private:
    static constexpr qint64 EveryMs = 10;
    QElapsedTimer since_;
};

void ShowProgress(ui::ProgressBar& bar, const db::Recordset& records) {
    const double percent = records.PercentPosition();
    bar.SetValue(percent > 100 ? 100 : percent);
}

// What a run has done so far.
struct Run {
    bool written = false; // a letter is in the document
    bool leftOut = false; // a letter failed and is not
    bool stopped = false; // the user asked to stop
};

// The letter of the current row; a failed one loses its saved tick, a merged one its tick in the list.
void MergeRow(frmWP& wp, db::Database& database, const db::Recordset& records, int templateID,
              const QStringList& names, const Columns& columns, bool senderFields, ui::ListBox* debtors,
              Run& run) {
    const Value debt = records.Field(core::col::ID);
    bool merged = false;
    platform::Step(
        [&] { merged = MergeOne(wp, names, FieldValues(records, columns, senderFields), run.written); });
    if (!merged) {
        run.leftOut = true;
        ClearSavedTick(database, debt, templateID);
    } else if (debtors) {
        UntickMerged(*debtors, debt);
    }
}

// After a stop: the debts not reached get no letter, so their saved ticks go.
void ClearRemainingTicks(db::Database& database, db::Recordset& records, int templateID) {
    Solvanto_Source::SetStatusText(QStringLiteral("Ending Merge"));
    platform::Step([&] {
        for (; !records.EOF_(); records.MoveNext())
            platform::Step([&] { ClearSavedTick(database, records.Field(core::col::ID), templateID); });
    });
}

} // namespace

MergeOutcome MergeLetters(db::Database& database, db::Recordset& records, int templateID,
                          ui::ProgressBar& bar, const QString& templatePath, const QString& outputPath,
                          ui::CommandButton& stopButton, bool senderFields, ui::ListBox* debtors) {
    if (records.EOF_() && records.BOF())
        return MergeOutcome::Failed;
    platform::Step([&] {
        records.MoveLast();
        ui::DoEvents();
        records.MoveFirst();
    });
    bar.SetValue(0);
    bar.SetVisible(true);
    ui::DoEvents();
    const FrameTimerHeld timerHeld;

    frmWP& wp = ui::Get<frmWP>();
    for (wp::Editor* editor : {&wp.Toc1, &wp.Toc2, &wp.Toc3})
        editor->SetText({});
    // Letters merged from nothing would be recorded as sent.
    if (!ReadTemplate(wp.Toc3, templatePath))
        return MergeOutcome::Failed;
    const QStringList names = FieldNames(records, senderFields);
    const Columns columns = ColumnsOf(records);
    stopButton.SetEnabled(true);

    Run run;
    Pace pace;
    while (!records.EOF_() && !run.stopped) {
        platform::Step(
            [&] { MergeRow(wp, database, records, templateID, names, columns, senderFields, debtors, run); });
        const bool due = pace.Due();
        if (due) {
            ui::DoEvents();
            platform::Step([&] { ShowProgress(bar, records); });
        }
        if (!platform::Step([&] { records.MoveNext(); }))
            break;
        if (due)
            ui::DoEvents();
        run.stopped = stopButton.Tag() == QLatin1String("Stop");
    }
    if (run.stopped)
        ClearRemainingTicks(database, records, templateID);
    // The record source now selects only the debts whose letters are in the document.
    if (run.stopped || run.leftOut)
        platform::Step([&] {
            records.Requery();
            if (!records.EOF_())
                records.MoveLast();
        });

    wp.Toc2.SetOutputFormat(wp::RichTextFormat);
    if (!wp::SaveTerFile(wp.Toc2, outputPath)) {
        Notice(QStringLiteral("Failed To Save File"));
        return MergeOutcome::Failed;
    }
    return run.stopped ? MergeOutcome::Stopped : MergeOutcome::Merged;
}

} // namespace Files_And_Stuff
