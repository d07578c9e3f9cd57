#include "platform/db/SqlFunctions.h"
#include "platform/db/Storage.h"
#include "platform/runtime/Runtime.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace db::detail {

namespace {

using Args = sqlite3_value**;
using platform::Currency;

bool AnyNull(int argc, Args argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

QString TextArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, double d) {
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

std::optional<QDateTime> DateArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return ParseDateText(TextArg(v));
}

Value ValueArg(sqlite3_value* v) {
    return ToValue(ReadCell(v), Kind::Untyped);
}

void Today(sqlite3_context* ctx, int, Args) {
    ResultText(ctx, IsoText(platform::makeDate(vb::Today())));
}

void Now(sqlite3_context* ctx, int, Args) {
    ResultText(ctx, IsoText(vb::Now()));
}

// Nz(x, default); with one argument a Null becomes "", as the old engine did inside queries.
void Nz(sqlite3_context* ctx, int argc, Args argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void CDate(sqlite3_context* ctx, int, Args argv) {
    if (const auto date = DateArg(argv[0]))
        ResultText(ctx, IsoText(*date));
    else
        sqlite3_result_null(ctx);
}

// The SQL functions' own text for 6 (Overflow), which the layer raises as that error.
void ResultOverflow(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, OverflowText, -1);
}

void ResultMoney(sqlite3_context* ctx, Currency money) {
    sqlite3_result_double(ctx, money.toDouble());
}

void CCur(sqlite3_context* ctx, int, Args argv) {
    const Value v = ValueArg(argv[0]);
    if (v.isNull() || !vb::IsNumeric(v))
        return sqlite3_result_null(ctx);
    try {
        ResultMoney(ctx, vb::CCur(v));
    } catch (const platform::Error&) {
        ResultOverflow(ctx);
    }
}

// A stored value as money, by the one rule the layer reads money columns with; Null counts as nothing
// owed. Nothing for a value that is no amount: a number past the range, text that is no number.
std::optional<Currency> MoneyArg(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return Currency{};
    case SQLITE_INTEGER: {
        int64_t units = 0;
        if (__builtin_mul_overflow(int64_t(sqlite3_value_int64(v)), int64_t(10000), &units))
            return std::nullopt;
        return Currency::fromUnits(units);
    }
    case SQLITE_FLOAT:
        return Currency::fromDoubleInRange(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const Value text(TextArg(v));
        if (!vb::IsNumeric(text))
            return std::nullopt;
        try {
            return vb::CCur(text);
        } catch (const platform::Error&) {
            return std::nullopt;
        }
    }
    default:
        return std::nullopt;
    }
}

// Money(x): the amount as a money column keeps it, whole ten-thousandths as their nearest double; a
// value that is no amount stays as it is, for nothing to be written over it.
void Money(sqlite3_context* ctx, int, Args argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (const std::optional<Currency> money = MoneyArg(argv[0]))
        return ResultMoney(ctx, *money);
    sqlite3_result_value(ctx, argv[0]);
}

// MoneyDue(amount, paid): what is left to pay, worked out in whole ten-thousandths of the amounts as
// they are stored, Null as 0; Null when either is no amount or the balance lies past the range.
void MoneyDue(sqlite3_context* ctx, int, Args argv) {
    const std::optional<Currency> amount = MoneyArg(argv[0]), paid = MoneyArg(argv[1]);
    int64_t due = 0;
    if (!amount || !paid || __builtin_sub_overflow(amount->units, paid->units, &due))
        return sqlite3_result_null(ctx);
    ResultMoney(ctx, Currency::fromUnits(due));
}

// MoneyAdd(a, b, ...) and MoneySubtract(a, b, ...): a + b + ... and a - b - ... in whole
// ten-thousandths, Null as 0; Overflow when one is no amount or the result lies past the range.
template <bool Subtract> void MoneyCombine(sqlite3_context* ctx, int argc, Args argv) {
    int64_t result = 0;
    for (int i = 0; i < argc; ++i) {
        const std::optional<Currency> money = MoneyArg(argv[i]);
        const bool less = Subtract && i > 0;
        if (!money || (less ? __builtin_sub_overflow(result, money->units, &result)
                            : __builtin_add_overflow(result, money->units, &result)))
            return ResultOverflow(ctx);
    }
    ResultMoney(ctx, Currency::fromUnits(result));
}

// MoneySum(x), the aggregate: the total of the amounts in whole ten-thousandths, so that no sum of
// doubles drifts from the amounts shown; Null when there are none, as Sum. A total past the range of
// money is the number nearest to it; a value that is no amount is Overflow, as when it is read.
struct MoneyTotal {
    __int128 units = 0;
    bool any = false;
    bool faulty = false;
};

void MoneySumStep(sqlite3_context* ctx, int, Args argv) {
    auto* total = static_cast<MoneyTotal*>(sqlite3_aggregate_context(ctx, sizeof(MoneyTotal)));
    if (!total || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const std::optional<Currency> money = MoneyArg(argv[0]);
    total->faulty = total->faulty || !money;
    total->units += money ? money->units : 0;
    total->any = true;
}

void MoneySumFinal(sqlite3_context* ctx) {
    const auto* total = static_cast<MoneyTotal*>(sqlite3_aggregate_context(ctx, 0));
    if (!total || !total->any)
        return sqlite3_result_null(ctx);
    if (total->faulty)
        return ResultOverflow(ctx);
    if (total->units >= std::numeric_limits<int64_t>::min() &&
        total->units <= std::numeric_limits<int64_t>::max())
        return ResultMoney(ctx, Currency::fromUnits(int64_t(total->units)));
    sqlite3_result_double(ctx, double(total->units) / 10000.0);
}

void IsNumeric(sqlite3_context* ctx, int, Args argv) {
    const int type = sqlite3_value_type(argv[0]);
    bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    if (type == SQLITE_TEXT)
        numeric = vb::IsNumeric(Value(TextArg(argv[0])));
    sqlite3_result_int(ctx, numeric ? 1 : 0);
}

// InStr(text, part) or InStr(start, text, part): 1-based, 0 when absent, without regard to case.
void InStr(sqlite3_context* ctx, int argc, Args argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const int first = argc == 3 ? 1 : 0;
    const int start = argc == 3 ? std::max(1, sqlite3_value_int(argv[0])) : 1;
    const QString text = TextArg(argv[first]);
    const QString part = TextArg(argv[first + 1]);
    const qsizetype at = text.indexOf(part, start - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

void DateDiff(sqlite3_context* ctx, int, Args argv) {
    const auto from = DateArg(argv[1]);
    const auto to = DateArg(argv[2]);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || !from || !to)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, vb::DateDiff(TextArg(argv[0]), *from, *to));
}

void DateAdd(sqlite3_context* ctx, int, Args argv) {
    const auto date = DateArg(argv[2]);
    const int type = sqlite3_value_type(argv[1]);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || !date ||
        (type != SQLITE_INTEGER && type != SQLITE_FLOAT))
        return sqlite3_result_null(ctx);
    ResultText(ctx, IsoText(vb::DateAdd(TextArg(argv[0]), sqlite3_value_int64(argv[1]), *date)));
}

void Val(sqlite3_context* ctx, int, Args argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    ResultNumber(ctx, vb::Val(TextArg(argv[0])));
}

struct Function {
    const char* name;
    int args;
    bool deterministic;
    void (*call)(sqlite3_context*, int, Args);
};

constexpr Function kOverrides[] = {{"InStr", 2, true, InStr}, {"InStr", 3, true, InStr}};

// Today and Now are told to SQLite as deterministic: it then reads them once per run of a statement,
// as it reads its own 'now', so that a query sees one clock throughout and an ageing query over a
// hundred thousand debts does not ask the clock (and format the date) once per row.
constexpr Function kFunctions[] = {
    {"Today", 0, true, Today},
    {"Now", 0, true, Now},
    {"Nz", 1, true, Nz},
    {"Nz", 2, true, Nz},
    {"CDate", 1, true, CDate},
    {"CCur", 1, true, CCur},
    {"Money", 1, true, Money},
    {"MoneyDue", 2, true, MoneyDue},
    {"MoneyAdd", -1, true, MoneyCombine<false>},
    {"MoneySubtract", -1, true, MoneyCombine<true>},
    {"IsNumeric", 1, true, IsNumeric},
    {"DateDiff", 3, true, DateDiff},
    {"DateAdd", 3, true, DateAdd},
    {"Val", 1, true, Val},
};

template <size_t N> void Register(sqlite3* db, const Function (&functions)[N]) {
    for (const Function& f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.call, nullptr, nullptr, nullptr);
    }
}

void RegisterAggregates(sqlite3* db) {
    sqlite3_create_function_v2(db, "MoneySum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               MoneySumStep, MoneySumFinal, nullptr);
}

int FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

int Sign(int n) {
    return (n > 0) - (n < 0);
}

int CompareNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    const int n = std::min(n1, n2);
    // Keys compared by a sort or an index search often share a long start ("Company 1204", "Company
    // 1207"): equal plain characters fold alike, so they are passed over eight at a time.
    int i = 0;
    for (uint64_t x = 0, y = 0; i + 8 <= n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y || (x & 0x8080808080808080u) != 0)
            break;
    }
    for (; i < n; ++i) {
        if ((a[i] | b[i]) & 0x80) {
            const QString x = QString::fromUtf8(reinterpret_cast<const char*>(p1), n1).toCaseFolded();
            const QString y = QString::fromUtf8(reinterpret_cast<const char*>(p2), n2).toCaseFolded();
            return Sign(x.compare(y));
        }
        if (const int diff = FoldAscii(a[i]) - FoldAscii(b[i]))
            return diff;
    }
    return n1 - n2;
}

} // namespace

void RegisterOverrides(sqlite3* db) {
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, CompareNoCase, nullptr);
    Register(db, kOverrides);
}

void RegisterFunctions(sqlite3* db) {
    Register(db, kFunctions);
    RegisterAggregates(db);
}

} // namespace db::detail
