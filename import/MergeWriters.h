#pragma once
// The writers the custom import's merges add their rows with.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Recalc.h"
#include "import/ImportRun.h"
#include <cassert>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace importing {

// The new clients' rows, each with the key the plan gave it: straight into Contacts when every client
// value goes in as it is staged, otherwise through the work table Temp2, for the values SQL converts on
// the way (a source column matched twice is written there once).
class ImportRun::NewClients {
public:
    explicit NewClients(ImportRun& run)
        : run_(run), direct_(std::all_of(run.contactRows.begin(), run.contactRows.end(), TakesAsStaged)) {
        QStringList columns{direct_ ? core::col::ContactID : QStringLiteral("_Owner")};
        for (size_t i = 0; i < run.contactRows.size(); ++i) {
            const QString column =
                direct_ ? run.contactRows[i].field : Column(run.contactRows[i].source).mid(1).chopped(1);
            if (columns.contains(column))
                continue;
            columns << column;
            from_.push_back(i);
        }
        columns_ = columns;
        values_.resize(size_t(columns.size()));
    }
    // Client value `i` of the new client, in the order of the client fields matched.
    template <class ValueAt> void Add(long long key, const ValueAt& value) {
        if (!writer_)
            open();
        values_.front() = Value(db::LongKey(key));
        for (size_t c = 0; c < from_.size(); ++c) {
            const Match& m = run_.contactRows[from_[c]];
            values_[c + 1] = direct_ ? value(from_[c]) : AsStaged(value(from_[c]), m.staged);
        }
        Must([&] { writer_->Add(std::move(values_)); }); // each value is set again for the next client
    }
    void Finish() {
        if (!writer_)
            return;
        Must([&] { writer_->Flush(); });
        writer_.reset();
        if (direct_)
            return;
        const std::vector<Match>& rows = run_.contactRows;
        run_.exec("INSERT INTO Contacts (ContactID, " +
                  run_.list(rows, [](const Match& m) { return "[" + m.field + "]"; }) +
                  ") SELECT Temp2.[_Owner], " +
                  run_.list(rows, [](const Match& m) { return Converted("Temp2." + Column(m.source), m); }) +
                  " FROM Temp2 ORDER BY Temp2.rowid");
        importing::DropTables(*run_.database, {QStringLiteral("Temp2")});
    }

private:
    void open() {
        if (!direct_)
            Must([&] {
                run_.database->CreateTable(QStringLiteral("Temp2"), WorkColumns(run_.w.Data1.Recordset()));
            });
        Must([&] {
            writer_ = std::make_unique<db::RowWriter>(
                *run_.database, direct_ ? core::table::Contacts : QStringLiteral("Temp2"), columns_);
        });
    }

    ImportRun& run_;
    const bool direct_;
    QStringList columns_;
    std::vector<size_t> from_; // each column's place among a client's values
    std::vector<Value> values_;
    std::unique_ptr<db::RowWriter> writer_;
};

// The debts that go in straight from the source rows: each with its client and the amount due the
// recalculation gives it (the balance of its amounts), under the key the table's numbering would give
// it. The first debt of each pair of amounts is kept as a sample for the recalculation: the debts of
// one pair are alike in every value it derives.
class ImportRun::NewDebts {
public:
    explicit NewDebts(ImportRun& run) : run_(run) {
        Must([&] { next_ = run.database->NextKey(core::table::Debts, core::col::ID); });
        added_.after = next_ - 1;
        QStringList columns{core::col::ID, core::col::ContactID};
        for (const Match& m : run.debtRows) {
            debt_ = m.field == core::col::DebtAmount ? m.source : debt_;
            paid_ = m.field == core::col::PaidAmount ? m.source : paid_;
            columns << m.field;
        }
        columns << core::col::AmountDue;
        values_.resize(size_t(columns.size()));
        Must([&] { writer_ = std::make_unique<db::RowWriter>(*run.database, core::table::Debts, columns); });
    }
    void Add(const Value& owner, const std::vector<Value>& row) {
        assert(!owner.isNull());
        // The row check turned each text for an amount into its number: the amounts go in as they are.
        assert(amount(row, debt_).type() != Value::Type::String);
        assert(amount(row, paid_).type() != Value::Type::String);
        sample(amount(row, debt_), amount(row, paid_));
        values_[0] = Value(db::LongKey(next_++));
        values_[1] = owner;
        for (size_t i = 0; i < run_.debtRows.size(); ++i)
            values_[i + 2] = row[size_t(run_.debtRows[i].source)];
        values_.back() = Value(core::AmountDue(amount(row, debt_), amount(row, paid_)));
        Must([&] { writer_->Add(std::move(values_)); }); // each value is set again for the next debt
    }
    void Flush() {
        Must([&] { writer_->Flush(); });
    }
    // What the recalculation may know of the debts added: no samples when there were too many pairs.
    const Solvanto_Source::AddedDebts& Added() const { return added_; }

private:
    static Value amount(const std::vector<Value>& row, int source) {
        return source < 0 ? Value::null() : row[size_t(source)];
    }

    // A value's kind and bits: two amounts are stored alike when these are.
    static std::optional<std::pair<int, uint64_t>> KindAndBits(const Value& v) {
        uint64_t bits = 0;
        switch (v.type()) {
        case Value::Type::Null:
            break;
        case Value::Type::Long:
            bits = uint64_t(int64_t(std::get<int32_t>(v.variant())));
            break;
        case Value::Type::Double: {
            const double d = std::get<double>(v.variant());
            std::memcpy(&bits, &d, sizeof bits);
            break;
        }
        case Value::Type::Currency:
            bits = uint64_t(std::get<platform::Currency>(v.variant()).units);
            break;
        default:
            return std::nullopt;
        }
        return std::pair(int(v.type()), bits);
    }

    void sample(const Value& debt, const Value& paid) {
        // More pairs than this say that the amounts are all but every debt's own.
        constexpr size_t MostSamples = 4096;
        if (!sampling_)
            return;
        const auto d = KindAndBits(debt), p = KindAndBits(paid);
        if (!d || !p || (pairs_.size() >= MostSamples && !pairs_.contains({*d, *p}))) {
            sampling_ = false;
            added_.samples.clear();
            pairs_.clear();
            return;
        }
        if (pairs_.insert({*d, *p}).second)
            added_.samples.push_back(next_);
    }

    ImportRun& run_;
    int debt_ = -1, paid_ = -1; // the amounts' columns in the source
    Solvanto_Source::AddedDebts added_;
    long long next_; // the next debt's key
    bool sampling_ = true;
    struct PairHash {
        size_t operator()(const std::pair<std::pair<int, uint64_t>, std::pair<int, uint64_t>>& p) const {
            return std::hash<uint64_t>()(p.first.second * 0x9e3779b97f4a7c15u ^ p.second.second ^
                                         uint64_t(p.first.first << 4 | p.second.first));
        }
    };
    std::unordered_set<std::pair<std::pair<int, uint64_t>, std::pair<int, uint64_t>>, PairHash> pairs_;
    std::vector<Value> values_;
    std::unique_ptr<db::RowWriter> writer_;
};

// The rows staged in Temp, as the source gives them; with a plan, each with its mark (a blank for a row
// that updates an existing debt) and the client its debt goes to.
class ImportRun::StagedRows {
public:
    StagedRows(ImportRun& run, bool planned) : planned_(planned), staged_(run.staged) {
        const sources::Recordset* rs = run.w.Data1.Recordset();
        QStringList columns;
        for (int f = 0; rs && f < rs->FieldCount(); ++f)
            columns << Column(f).mid(1).chopped(1);
        if (planned)
            columns << QStringLiteral("_Add2") << QStringLiteral("_Owner");
        Must([&] {
            writer_ = std::make_unique<db::RowWriter>(*run.database, QStringLiteral("Temp"), columns);
        });
    }
    // The row's values are moved out: it is read again into the same values.
    void Add(std::vector<Value>& row, bool marked = false, const Value& owner = Value()) {
        const size_t fields = row.size();
        for (size_t f = 0; f < fields && f < staged_.size(); ++f)
            row[f] = AsStaged(std::move(row[f]), staged_[f]);
        if (planned_) {
            row.push_back(marked ? Value(QStringLiteral(" ")) : Value());
            row.push_back(owner);
        }
        Must([&] { writer_->Add(std::move(row)); });
        row.resize(fields);
    }
    void Flush() {
        Must([&] { writer_->Flush(); });
    }

private:
    const bool planned_;
    const std::vector<db::FieldType>& staged_; // by source position
    std::unique_ptr<db::RowWriter> writer_;
};

} // namespace importing
