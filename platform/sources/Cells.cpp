/*
 * Turns rows of loose cells into a table with typed fields. TableOfCells takes the first row as
 * the field names, drops blank rows, lets Joined settle one type for a column from its cells that
 * are not null, then passes the values through As so that they match that type.
 */
#include "platform/runtime/Runtime.h"
#include "platform/sources/Readers.h"

namespace sources::detail {

namespace {

// The narrowest type that holds both.
FieldType Joined(std::optional<FieldType> so_far, FieldType next) {
    if (!so_far || *so_far == next)
        return next;
    // Long and Double join to Double, so 1 and 2.5 make a Double column; a date beside a number
    // makes a Text one.
    const auto numeric = [](FieldType t) { return t == FieldType::Long || t == FieldType::Double; };
    return numeric(*so_far) && numeric(next) ? FieldType::Double : FieldType::Text;
}

FieldType TypeOfValue(const Value& v) {
    switch (v.type()) {
    case Value::Type::Long:
        return FieldType::Long;
    case Value::Type::Double:
    case Value::Type::Currency:
        return FieldType::Double;
    case Value::Type::Date:
        return FieldType::Date;
    default:
        return FieldType::Text;
    }
}

Value As(const Value& v, FieldType type) {
    if (v.isNull())
        return v;
    switch (type) {
    case FieldType::Double:
        return Value(v.toDouble());
    case FieldType::Text:
        return Value(vb::CStr(v));
    // Joined leaves a column Long or Date only when its values all have that type, so they need no
    // conversion.
    default:
        return v;
    }
}

bool IsBlank(const Row& r) {
    return std::all_of(r.begin(), r.end(), [](const Value& v) { return v.isNull(); });
}

} // namespace

TableData TableOfCells(std::vector<Row> cells) {
    TableData t;
    if (cells.empty())
        return t;
    const Row header = std::move(cells.front());
    cells.erase(cells.begin());
    // The header is already taken off, so a blank first row still counts as the header.
    std::erase_if(cells, IsBlank);
    size_t width = header.size();
    for (const Row& r : cells)
        width = std::max(width, r.size());
    for (size_t c = 0; c < width; ++c) {
        std::optional<FieldType> type;
        for (const Row& r : cells)
            if (c < r.size() && !r[c].isNull())
                type = Joined(type, TypeOfValue(r[c]));
        const QString name =
            c < header.size() && !header[c].isNull() ? vb::CStr(header[c]).trimmed() : QString();
        // A column without a name is called after its position counted from 1: the third becomes
        // F3.
        t.fields.push_back({name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name, int(c),
                            type.value_or(FieldType::Text), 0});
    }
    for (Row& r : cells) {
        // Pads a shorter row so that r[c] below stays inside it.
        r.resize(width);
        for (size_t c = 0; c < width; ++c)
            r[c] = As(r[c], t.fields[c].type);
        t.rows.push_back(std::move(r));
    }
    return t;
}

} // namespace sources::detail
