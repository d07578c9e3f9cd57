#include "core/ImportRows.h"
#include "core/Columns.h"
#include "core/Msg.h"
#include "platform/db/Storage.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

namespace importing {

using platform::Value;

namespace {

struct ReasonText {
    const char* summary; // after a count of rows
    const char* note;    // %0 a row's noun, %1 the row, %2 the value, %3 the column, %4 the field's size
};

// By Reason.
constexpr ReasonText Texts[] = {
    {"Before the Start Row", "%0 %1: before the start row; skipped."},
    {"With Fewer Fields than the Columns", "%0 %1: the row has only %2 of its %4 fields; skipped."},
    {"Without an Invoice Number", "%0 %1: no invoice number in '%3'; skipped."},
    {"Without a Company Name", "%0 %1: no company name in '%3' for its debt; skipped."},
    {"Without a Client of Its Company Name",
     "%0 %1: no client is named \"%2\" ('%3') for its debt; skipped."},
    {"Without a Name", "%0 %1: no name in '%3'; skipped."},
    {"With a Value that Is Not an Amount", "%0 %1: \"%2\" in '%3' is not an amount; skipped."},
    {"With an Amount Due that Is Not an Amount", "%0 %1: the amount due, %2, is not an amount; skipped."},
    {"With a Value that Is Not a Number", "%0 %1: \"%2\" in '%3' is not a number; skipped."},
    {"With a Value that Is Not a Date", "%0 %1: \"%2\" in '%3' is not a date; skipped."},
    {"With a Value that Is Neither Yes nor No", "%0 %1: \"%2\" in '%3' is neither yes nor no; skipped."},
    {"With a Value Too Long for Its Field",
     "%0 %1: \"%2\" in '%3' is longer than its field takes (%4 characters); skipped."},
    {"With a Text Cut to Fit Its Field",
     "%0 %1: \"%2\" in '%3' is longer than its field takes; cut to %4 characters."},
};
static_assert(std::size(Texts) == size_t(Reason::Cut) + 1);

// The line of the summary on the debts already there, by OlderDebtsPolicy; %1 the count, %2 "Debt" or
// "Debts".
constexpr const char* OlderDebtsTexts[] = {
    "", "%1 Existing %2 Removed Before the Import.", "%1 Existing %2 Set to Paid Before the Import.",
    "%1 Existing %2 Not in the File Set to Paid.", "%1 Existing %2 Not in the File Removed."};

QString OlderDebtsLine(const OlderDebts& older) {
    if (older.count == 0 || older.policy == OlderDebtsPolicy::Ignore)
        return QString();
    return QString::fromLatin1(OlderDebtsTexts[size_t(older.policy)])
        .arg(older.count)
        .arg(older.count == 1 ? QLatin1String("Debt") : QLatin1String("Debts"));
}

const ReasonText& TextOf(Reason reason) {
    return Texts[size_t(reason)];
}

bool Blank(const Value& v) {
    return v.isNull() ||
           (v.type() == Value::Type::String && std::get<QString>(v.variant()).trimmed().isEmpty());
}

// Whether a conversion of the runtime goes through.
template <class Convert> bool Converts(const Convert& convert) {
    try {
        convert();
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

// A value the number field takes as the database layer would: a number in range, or a text in the
// locale's number form that converts.
bool TakesNumber(const Value& v, db::FieldType type) {
    if (v.type() == Value::Type::Date || (v.type() == Value::Type::String && !vb::IsNumeric(v)))
        return false;
    double d = 0;
    if (!Converts([&] { d = vb::CDbl(v); }) || !std::isfinite(d))
        return false;
    switch (type) {
    case db::FieldType::Currency:
        return Converts([&] { vb::CCur(v); });
    case db::FieldType::Integer:
        return Converts([&] { vb::CInt(v); });
    case db::FieldType::Long:
        return Converts([&] { vb::CLng(v); });
    default:
        return true;
    }
}

bool IsNumberField(db::FieldType type) {
    return type == db::FieldType::Currency || type == db::FieldType::Double || type == db::FieldType::Long ||
           type == db::FieldType::Integer;
}

// The number a value the number field takes stands for, of the kind the field holds: a source may hold
// text in a column it declares a number one, and what goes in never depends on that declaration.
Value NumberOf(const Value& v, db::FieldType type) {
    switch (type) {
    case db::FieldType::Currency:
        return Value(vb::CCur(v));
    case db::FieldType::Integer:
        return Value(int(vb::CInt(v)));
    case db::FieldType::Long:
        return Value(vb::CLng(v));
    default:
        return Value(vb::CDbl(v));
    }
}

bool TakesYesNo(const Value& v) {
    if (v.type() != Value::Type::String)
        return v.type() != Value::Type::Date;
    const QString s = std::get<QString>(v.variant()).trimmed();
    for (const char* word : {"True", "False", "Yes", "No"})
        if (s.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return vb::IsNumeric(v);
}

// The text a value makes in a field of text: a text as it is, other values as the database layer writes
// them.
QString TextOf(const Value& v) {
    return v.type() == Value::Type::String ? std::get<QString>(v.variant()) : vb::CStr(v);
}

// An invoice number as the merge compares it with the debts' own: text as it is, a decimal as SQLite
// writes it ("7.0").
QString NumberAsStaged(const Value& v) {
    if (v.type() != Value::Type::Double)
        return TextOf(v);
    QString text = QString::number(v.toDouble(), 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// A value as a note shows it: at most 40 characters.
QString Shown(const Value& v) {
    const QString text = v.isNull() ? QString() : TextOf(v);
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

} // namespace

RowCheck::RowCheck(std::vector<Target> targets, int invoice, int company, size_t rows)
    : targets_(std::move(targets)), invoice_(invoice), company_(company), verdicts_(rows, Unknown) {
    for (const Target& t : targets_) {
        width_ = std::max(width_, t.source + 1);
        debtAmount_ = t.field == core::col::DebtAmount ? t.source : debtAmount_;
        paidAmount_ = t.field == core::col::PaidAmount ? t.source : paidAmount_;
        invoiceColumn_ = t.source == invoice ? t.column : invoiceColumn_;
        companyColumn_ = t.source == company ? t.column : companyColumn_;
    }
}

void RowCheck::Skip(long row, Reason reason) {
    assert(row >= 0 && size_t(row) < verdicts_.size());
    if (verdicts_[size_t(row)] != Unknown)
        return;
    verdicts_[size_t(row)] = Skipped;
    notes_.push_back({row + 1, reason, reason == Reason::NoInvoice ? invoiceColumn_ : QString(), {}, 0});
}

bool RowCheck::Short(long row, int fields, int of) {
    assert(row >= 0 && size_t(row) < verdicts_.size());
    if (fields >= width_)
        return false;
    if (verdicts_[size_t(row)] == Unknown) {
        verdicts_[size_t(row)] = Skipped;
        notes_.push_back({row + 1, Reason::Short, QString(), Value(fields), of});
    }
    return true;
}

bool RowCheck::Take(long row, std::vector<Value>& values, bool everyField) {
    assert(row >= 0 && size_t(row) < verdicts_.size());
    if (verdicts_[size_t(row)] == Unknown) {
        assert(everyField); // the first pass reads every field
        if (everyField)
            judge(row, values);
    }
    if (verdicts_[size_t(row)] == Skipped)
        return false;
    fit(values);
    return true;
}

void RowCheck::judge(long row, std::vector<Value>& values) {
    const size_t first = notes_.size();
    const auto note = [&](Reason reason, const QString& column, const Value& value, int size) {
        notes_.push_back({row + 1, reason, column, value, size});
    };
    if (invoice_ >= 0 && Blank(values[size_t(invoice_)]))
        note(Reason::NoInvoice, invoiceColumn_, {}, 0);
    else if (company_ >= 0 && Blank(values[size_t(company_)]) &&
             !(invoice_ >= 0 && updatesOlderDebt(values[size_t(invoice_)])))
        note(clients_ ? Reason::NoName : Reason::NoCompany, companyColumn_, {}, 0);
    else if (company_ >= 0 && knownCompany_ && !Blank(values[size_t(company_)]) &&
             !knownCompany_(TextOf(values[size_t(company_)])) &&
             !(invoice_ >= 0 && updatesOlderDebt(values[size_t(invoice_)])))
        note(Reason::NoClient, companyColumn_, values[size_t(company_)], 0);
    for (const Target& t : targets_)
        if (const std::optional<Reason> reason = fault(t, values[size_t(t.source)]))
            note(*reason, t.column, values[size_t(t.source)], t.size);
    const auto skipping = [&] {
        return std::any_of(notes_.begin() + long(first), notes_.end(),
                           [](const RowNote& n) { return n.reason != Reason::Cut; });
    };
    // Only amounts that are each money make a balance to judge.
    if (!skipping())
        if (const std::optional<QString> due = duePastRange(values))
            note(Reason::DueNotAmount, QString(), Value(*due), 0);
    const bool skipped = skipping();
    // A row that does not go in has nothing cut.
    if (skipped)
        notes_.erase(std::remove_if(notes_.begin() + long(first), notes_.end(),
                                    [](const RowNote& n) { return n.reason == Reason::Cut; }),
                     notes_.end());
    verdicts_[size_t(row)] = skipped ? Skipped : Taken;
}

std::optional<Reason> RowCheck::fault(const Target& t, const Value& v) const {
    if (v.isNull())
        return std::nullopt;
    switch (t.type) {
    case db::FieldType::Currency:
        return TakesNumber(v, t.type) ? std::nullopt : std::optional(Reason::NotAmount);
    case db::FieldType::Double:
    case db::FieldType::Long:
    case db::FieldType::Integer:
        return TakesNumber(v, t.type) ? std::nullopt : std::optional(Reason::NotNumber);
    case db::FieldType::DateTime:
        return v.type() == Value::Type::Date ||
                       (v.type() == Value::Type::String && db::detail::ParseDateText(TextOf(v)))
                   ? std::nullopt
                   : std::optional(Reason::NotDate);
    case db::FieldType::YesNo:
        return TakesYesNo(v) ? std::nullopt : std::optional(Reason::NotYesNo);
    case db::FieldType::Text:
        if (TextOf(v).size() <= t.size)
            return std::nullopt;
        return v.type() == Value::Type::String ? Reason::Cut : Reason::TooLong;
    default:
        return std::nullopt;
    }
}

// What a row whose amounts are each money leaves to pay, as text, when it lies past the range of money:
// no debt could hold it. The amounts count as they would be stored, a missing one as 0.
std::optional<QString> RowCheck::duePastRange(const std::vector<Value>& values) const {
    if (debtAmount_ < 0 && paidAmount_ < 0)
        return std::nullopt;
    const auto units = [&](int source) -> __int128 {
        const Value& v = source < 0 ? Value() : values[size_t(source)];
        return v.isNull() ? 0 : vb::CCur(v).stored().units;
    };
    const __int128 due = units(debtAmount_) - units(paidAmount_);
    if (due >= std::numeric_limits<int64_t>::min() && due <= std::numeric_limits<int64_t>::max())
        return std::nullopt;
    std::string digits;
    for (unsigned __int128 rest = due < 0 ? -due : due; rest > 0 || digits.size() < 5; rest /= 10)
        digits.insert(digits.begin(), char('0' + int(rest % 10)));
    digits.insert(digits.end() - 4, '.');
    while (digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.')
        digits.pop_back();
    return QString::fromStdString((due < 0 ? "-" : "") + digits);
}

bool RowCheck::updatesOlderDebt(const Value& number) {
    return !number.isNull() && knownOlder_ && knownOlder_(NumberAsStaged(number));
}

void RowCheck::fit(std::vector<Value>& values) const {
    for (const Target& t : targets_) {
        Value& v = values[size_t(t.source)];
        if (v.type() != Value::Type::String)
            continue;
        if (t.type == db::FieldType::Text && std::get<QString>(v.variant()).size() > t.size)
            v = Value(std::get<QString>(v.variant()).left(t.size));
        else if (IsNumberField(t.type))
            v = NumberOf(v, t.type); // the row was judged: its numbers convert
    }
}

long RowCheck::count(Verdict verdict) const {
    return long(std::count(verdicts_.begin(), verdicts_.end(), verdict));
}

QString RowCheck::NoteText(const RowNote& n) const {
    // In one pass, so that a value holding "%3" stays as it is.
    const QString parts[] = {noun_, QString::number(n.row), Shown(n.value), n.column,
                             QString::number(n.size)};
    const QLatin1String note(TextOf(n.reason).note);
    QString text;
    for (qsizetype i = 0; i < note.size(); ++i) {
        const int part = i + 1 < note.size() && note[i] == '%' ? note[i + 1].toLatin1() - '0' : -1;
        if (part >= 0 && part < int(std::size(parts))) {
            text += parts[part];
            ++i;
        } else {
            text += note[i];
        }
    }
    return text;
}

QString RowCheck::Counts() const {
    long changed = 0, last = 0;
    long byReason[std::size(Texts)] = {};
    for (const RowNote& n : notes_) {
        ++byReason[size_t(n.reason)];
        if (n.reason == Reason::Cut && n.row != last)
            ++changed;
        last = n.row;
    }
    const long skipped = count(Skipped);
    const auto rows = [this](long n) {
        return QStringLiteral("%1 %2%3").arg(n).arg(noun_, n == 1 ? "" : "s");
    };
    QString text = QStringLiteral("Imported %1 of %2.")
                       .arg(long(verdicts_.size()) - skipped)
                       .arg(rows(long(verdicts_.size())));
    const auto part = [&](long n, const char* heading, bool cuts) {
        if (n == 0)
            return;
        text += QStringLiteral("\r\n\r\n%1 %2:").arg(QLatin1String(heading), rows(n));
        for (size_t r = 0; r < std::size(Texts); ++r)
            if (byReason[r] > 0 && (Reason(r) == Reason::Cut) == cuts)
                text += QStringLiteral("\r\n    %1 %2").arg(byReason[r]).arg(QLatin1String(Texts[r].summary));
    };
    part(skipped, "Skipped", false);
    part(changed, "Changed", true);
    return text;
}

namespace {

QString Summary(const std::vector<const RowCheck*>& lists, const QString& listPath, const OlderDebts& older) {
    assert(!lists.empty());
    QString text = lists.front()->Counts();
    QString first;
    for (const RowCheck* list : lists) {
        if (list != lists.front() && !list->AllTaken())
            text += QStringLiteral("\r\n\r\n") + list->Counts();
        if (first.isEmpty() && !list->AllTaken())
            first = list->NoteText(list->Notes().front());
    }
    if (const QString line = OlderDebtsLine(older); !line.isEmpty())
        text += QStringLiteral("\r\n\r\n") + line;
    if (!first.isEmpty())
        text += QStringLiteral("\r\n\r\nThe First: ") + first;
    if (!listPath.isEmpty())
        text += QStringLiteral("\r\n\r\nThe Whole List Is in '%1'.").arg(listPath);
    return text;
}

// Writes every note of the lists to `path`, replacing the file; false when it cannot be written.
bool WriteList(const std::vector<const RowCheck*>& lists, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QString text;
    for (const RowCheck* list : lists)
        for (const RowNote& n : list->Notes())
            text += list->NoteText(n) + QLatin1Char('\n');
    return file.write(text.toUtf8()) >= 0 && file.flush();
}

} // namespace

void ReportRows(const std::vector<const RowCheck*>& lists, const OlderDebts& older) {
    const bool allTaken =
        std::all_of(lists.begin(), lists.end(), [](const RowCheck* list) { return list->AllTaken(); });
    if (allTaken && OlderDebtsLine(older).isEmpty())
        return;
    QString path;
    if (!allTaken && WriteList(lists, RowListPath()))
        path = RowListPath();
    msg::ShowMessage(Summary(lists, path, older),
                     ui::vbOKOnly + (allTaken ? ui::vbInformation : ui::vbExclamation));
}

QString RowListPath() {
    return QFileInfo(msg::LogPath()).absolutePath() + QStringLiteral("/import rows.txt");
}

} // namespace importing
