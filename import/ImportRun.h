#pragma once
// The custom import's engine, shared by its two files: the run over the window's matching and bound
// source, and the work-table helpers it stages the rows with.
#include "core/ImportRows.h"
#include "core/Recalc.h"
#include "import/EngineSteps.h"
#include "import/StagedKeys.h"
#include "import/frmImport.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include <optional>
#include <vector>

namespace importing {

using platform::Value;

extern const QStringList DebtFields;
extern const QStringList WorkTables;

// The rows of Temp that did not update an existing debt: the new debts and their contacts.
extern const QString NotMarked;

// The work table's column of source field `position`.
QString Column(int position);

// Integers go in as text, so that numeric invoice numbers compare with the debts' as text; text goes
// in without a size, so no value is cut.
db::FieldType StagedType(sources::FieldType type);

// A matched row of the list: the user database's field and the source column it takes.
struct Match {
    QString field;
    int source = -1;
    db::FieldType type = db::FieldType::Text;   // the field's
    db::FieldType staged = db::FieldType::Memo; // the staged column's
    int size = 0;                               // the field's, for text
    QString column;                             // the source column's name
};

// The columns the work tables take: a generated name for every field of the source, then the engine's
// own: `_Add`, `_Add2` (a blank marks a row that updated an existing debt) and `_Owner` (the client a
// row's debt goes to, when the merge worked it out before staging).
std::vector<db::FieldDef> WorkColumns(const sources::Recordset* rs);

// A staged value as the user database's field takes it: text for dates and amounts converted as the old
// engine converted it on the way in; dates and numbers go as they are.
QString Converted(const QString& column, const Match& m);

// Whether a field takes its staged column's values as they come: unconverted, into a column that treats
// them as the work table's column did.
bool TakesAsStaged(const Match& m);

// A value as a work table's column of the staged type is given it: an amount the row check made of a
// text goes into a text column as that amount's text in full, for SQL's CCur to read back (SQLite would
// write the number there with fifteen digits, and lose the ten-thousandths of the largest amounts).
inline Value AsStaged(Value value, db::FieldType staged) {
    if (staged == db::FieldType::Memo && value.type() == Value::Type::Currency)
        return Value(vb::CStr(value));
    return value;
}

// The ways the merge can take the rows: one pass over them, two passes, or SQL alone.
enum class MergeWay : qint8 { OnePass, TwoPasses, Sql };
// The ways the last run's merge took, in order: a way that gave up part way is followed by the next. The
// choice is the engine's, by what is matched and what the rows hold; this tells which it made.
std::vector<MergeWay>& MergeWaysTaken();

// One run of the engine over the window's matching and bound source.
class ImportRun {
public:
    explicit ImportRun(frmImport& window) : w(window) {}

    void Run();

private:
    struct Plan;
    struct PlanPass;
    class NewClients;
    class NewDebts;
    class StagedRows;

    // What the plan makes of one row: whether it updates an existing debt, its company's number (-1 for
    // none) and whether its client values make a new client.
    struct RowPlan {
        bool marked = false;
        int company = -1;
        bool newClient = false;
    };
    // How a merge went: done, or to be done again the next way.
    enum class Merged { Done, InTwoPasses, InSql };

    void readMatching();
    void startCheck();
    FoldedTexts olderNumbers();
    void reportRows();
    void preStep();
    void merge();
    void keysInRange();
    void mergeInSql();
    Merged mergeInOnePass();
    void onePass(Plan& plan, PlanPass& pass);
    void indexOlderRows(const QString& sql, long long upTo);
    bool mergeByKeys();
    std::optional<Plan> plan();
    PlanPass startPlan(Plan& plan);
    void readOlderData(Plan& plan, PlanPass& pass);
    std::optional<RowPlan> planRow(Plan& plan, PlanPass& pass, const std::vector<Value>& row);
    std::optional<bool> marks(Plan& plan, PlanPass& pass, const std::vector<Value>& row);
    bool keyedColumns() const;
    bool debtFieldsAsStaged() const;
    void addNewContacts(Plan& plan);
    void finaliseByKeys();
    void stage(const Plan* plan = nullptr);
    void createTemp();
    void rowsStaged();
    void eachRow(const std::function<void(std::vector<Value>&)>& take, bool showProgress);
    void copyRows(const Plan* plan);
    void topUp();
    void existingDebts(bool markInSql = true);
    void contacts();
    void updateExistingContacts(long long upTo);
    void insertDebts(bool ownersStaged = false);
    QString ownerIndexToRebuild(long long adding);
    long long numberOf(const QString& sql);
    void clearPaidFlags();
    void finalise();
    QString list(const std::vector<Match>& rows, const std::function<QString(const Match&)>& piece) const;
    int count(const QString& sql);
    bool any(const QString& table, const QString& condition);
    void exec(const QString& sql) {
        Must([&] { database->Execute(sql); });
    }

    frmImport& w;
    db::Database* database = nullptr; // the user database while the run has it open
    std::vector<Match> debtRows, contactRows;
    std::vector<db::FieldType> staged; // each source position's staged type
    int invoice = -1, company = -1;    // source positions
    int option = 3;
    OlderDebts older; // what the policy did to the debts there before
    bool cancelled = false;
    long long lastOldDebt = 0; // the highest debt key before the merge
    // The one pass's plan, when it went through: Temp then holds only the rows that meet older data,
    // and the plan the import's invoice numbers.
    std::unique_ptr<Plan> keyed;
    std::unique_ptr<RowCheck> check;
    std::optional<Solvanto_Source::AddedDebts> added; // what the recalculation may know of the new debts
    void recalculate();
};

// What the merge by keys works out before it stages a row: the rows that update an existing debt, the
// clients to add (a row for each set of client values not seen before, in the order they first come)
// and the client each row's debt goes to.
struct ImportRun::Plan {
    std::vector<char> marked;              // per staged row
    std::vector<int> company;              // per staged row: its company's number, -1 for none
    std::vector<std::optional<int>> owner; // per company: the ContactID its debts go to, once known
    std::vector<char> existing;            // per company: a client of that name was there before
    PackedValues clients;                  // the client values of each set's first row, set by set
    size_t width = 0;                      // client values a set
    std::vector<int> added;                // the sets that make new clients (the merge in two passes)
    long long firstKey = 1;                // the ContactID of the first new client, the others following
    long long newClients = 0;              // how many
    bool updatesClients = false;           // a row updates a client that was there before
    bool meetsOlderData = false;           // a row updates a debt or client that was there before
    int companyPlace = -1;                 // the company name's place among a set's client values
    std::vector<int> setCompany;           // per set: its company's number, -1 for none
    PackedValues olderNames;               // the names of the companies with a client before
    std::vector<uint32_t> namedBy;         // per company: its name's place in olderNames or clients
    FirstOf companies;                     // the companies by name
    FoldedTexts numbers;                   // the invoice numbers of the import (options 3, 4; the one pass)

    void ForgetNames();
    void ForgetClients();
    // Client value `i` of a set, in the order of the client fields matched.
    Value ClientValue(int set, size_t i) const { return clients.at(size_t(set) * width + i); }
    int Sets() const { return width == 0 ? 0 : int(clients.size() / width); }

    // The client the debt of a row (by its mark and company) goes to; Null for none.
    Value OwnerOf(bool isMarked, int c) const {
        return isMarked || c < 0 || !owner[size_t(c)] ? Value() : Value(*owner[size_t(c)]);
    }
    Value OwnerOf(size_t row) const { return OwnerOf(marked[row], company[row]); }
    // The number of a company name (with its hash as a text), which is added when new: a name of a
    // client there before (`set` -1) is kept aside, an import's is the name in the client values of
    // the set that first brings it.
    int CompanyOf(const Value& name, uint64_t hash, int set) {
        const int next = int(owner.size());
        const int c = companies.findOrAdd(hash, next, [&](int e) {
            return (existing[size_t(e)] ? olderNames : clients)
                .same(namedBy[size_t(e)], name, db::FieldType::Memo);
        });
        if (c == next) {
            if (set < 0) {
                namedBy.push_back(uint32_t(olderNames.size()));
                olderNames.push_back(name);
            } else
                namedBy.push_back(StoreEnd(size_t(set) * width + size_t(companyPlace)));
            owner.emplace_back();
            existing.push_back(set < 0);
        }
        return c;
    }
    // Whether the row updates an existing debt or client.
    bool MeetsOlderData(bool isMarked, int c) const { return isMarked || (c >= 0 && existing[size_t(c)]); }
};

// What one pass over the rows keeps besides the plan.
struct ImportRun::PlanPass {
    FoldedTexts older;       // the existing debts' invoice numbers
    FirstOf groups;          // the sets of client values, by their first row in the plan
    QString digits;          // an integer's, as a text column holds it
    bool finalising = false; // the import's numbers are listed for the finalising (the one pass)
};

} // namespace importing
