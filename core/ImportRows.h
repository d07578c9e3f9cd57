#pragma once
// Every import's look at each source row before it goes in: a value its field cannot hold (an
// amount or a date that does not convert, a number out of range) skips the row, a text longer than
// its field is cut to fit, and a text that a number field takes goes in as its number; rows that the import
// leaves out by its own rules (before the start row, without an invoice number, without a company name to
// give its debt to) are skipped too. Nothing is changed or left out without a note: the notes make the
// summary the user sees once the import is done and the list written beside the program's log.
#include "platform/db/Db.h"
#include "platform/runtime/Value.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace importing {

// A matched field as the check sees it.
struct Target {
    QString field;                            // the user database's field
    QString column;                           // the source column's name
    int source = -1;                          // its position
    db::FieldType type = db::FieldType::Text; // the field's
    int size = 0;                             // characters, for Text
};

enum class Reason {
    BeforeStart,
    Short,
    NoInvoice,
    NoCompany,
    NoClient,
    NoName,
    NotAmount,
    DueNotAmount,
    NotNumber,
    NotDate,
    NotYesNo,
    TooLong,
    Cut
};

// What an import does to the debts already there, besides updating those whose invoice numbers it
// brings (the user's choice among the import's options).
enum class OlderDebtsPolicy { Ignore, RemoveBefore, PayBefore, PayNotImported, RemoveNotImported };

// What the policy did: how many debts already there it changed or removed.
struct OlderDebts {
    OlderDebtsPolicy policy = OlderDebtsPolicy::Ignore;
    long count = 0;
};

struct RowNote {
    long row = 0; // from 1, as the options' preview numbers them
    Reason reason = Reason::BeforeStart;
    QString column;        // the source column, when one is at fault
    platform::Value value; // its value as read
    int size = 0;          // the field's, for a text too long
};

class RowCheck {
public:
    // `invoice` and `company` are source positions (-1 when not matched); `rows` the source's count.
    RowCheck(std::vector<Target> targets, int invoice, int company, size_t rows);

    // Whether a debt already there has an invoice number (as the import stages it): a row that updates
    // one of them needs no company. Asked only for a row without a company.
    void SetOlderNumbers(std::function<bool(const QString&)> known) { knownOlder_ = std::move(known); }
    // Whether a client has the company name, for an import that gives a debt only to a client already
    // there: a row naming none is skipped unless it updates a debt already there.
    void SetKnownCompanies(std::function<bool(const QString&)> known) { knownCompany_ = std::move(known); }
    // For rows that are clients rather than debts (the company file's customers): the summary and the
    // notes call a row `noun`, and a row without a company name is skipped as one without a name.
    void TreatAsClients(const QString& noun) {
        noun_ = noun;
        clients_ = true;
    }

    // Notes a row left out by the import's rules (once, at the first pass).
    void Skip(long row, Reason reason);
    // Whether record `row`, which holds `fields` of the source's `of`, ends before a matched field; such
    // a row is noted (once) and skipped.
    bool Short(long row, int fields, int of);
    // Whether record `row` (from 0) goes in; the first pass, which reads every field, judges it and
    // notes why, and every pass cuts the texts read to fit their fields and turns a text read for a
    // number field into its number, whatever kind the source gives the column.
    bool Take(long row, std::vector<platform::Value>& values, bool everyField);

    // Nothing to tell: every row went in as it stood.
    bool AllTaken() const { return notes_.empty(); }
    // How many rows went in, and how many were skipped or changed and why.
    QString Counts() const;
    const std::vector<RowNote>& Notes() const { return notes_; }
    QString NoteText(const RowNote& note) const;

private:
    enum Verdict : char { Unknown, Taken, Skipped };

    void judge(long row, std::vector<platform::Value>& values);
    std::optional<Reason> fault(const Target& t, const platform::Value& v) const;
    std::optional<QString> duePastRange(const std::vector<platform::Value>& values) const;
    bool updatesOlderDebt(const platform::Value& number);
    void fit(std::vector<platform::Value>& values) const;
    long count(Verdict verdict) const;

    std::vector<Target> targets_;
    int invoice_, company_;
    int debtAmount_ = -1, paidAmount_ = -1; // source positions of the debt's amounts
    int width_ = 0;                         // the fields a row holds to reach every matched one
    QString invoiceColumn_, companyColumn_;
    std::vector<char> verdicts_; // per record
    std::vector<RowNote> notes_; // in the order of the rows
    std::function<bool(const QString&)> knownOlder_;
    std::function<bool(const QString&)> knownCompany_;
    QString noun_ = QStringLiteral("Row");
    bool clients_ = false;
};

// Where the list of the last import's notes is kept: beside the program's log.
QString RowListPath();

// Once an import is done: one summary of the rows that did not go in as they stood, of each list the
// import read (the company file's invoices, then its customers; the counts of the first list open the
// summary, a later list's follow when it has something to tell), the whole list of notes beside the
// log, and of the debts already there that the policy changed or removed; nothing when every row went
// in and no such debt changed.
void ReportRows(const std::vector<const RowCheck*>& lists, const OlderDebts& older = {});
inline void ReportRows(const RowCheck& check, const OlderDebts& older = {}) {
    ReportRows(std::vector<const RowCheck*>{&check}, older);
}

} // namespace importing
