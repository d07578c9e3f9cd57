#include "platform/db/SqlFunctions.h"
#include "platform/db/Storage.h"
#include "platform/runtime/Runtime.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace db::detail {

namespace {

using Args = sqlite3_value**;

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

void CCur(sqlite3_context* ctx, int, Args argv) {
    const Value v = ValueArg(argv[0]);
    if (v.isNull() || !vb::IsNumeric(v))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, vb::CCur(v).toDouble());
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
}

} // namespace db::detail
