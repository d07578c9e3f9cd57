#include "clients/ClientCommon.h"
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"

QString CurrencyText(platform::Currency amount) {
    return vb::Format(platform::Value(amount), QStringLiteral("Currency"));
}

QString DayRangeCaption(const db::Recordset& row) {
    const QString from = vb::CStr(row.Field(core::col::DayRangeFrom));
    const int32_t to = vb::CLng(row.Field(core::col::DayRangeTo));
    return to == 99999999 ? from + QStringLiteral("+") : from + QStringLiteral(" - ") + QString::number(to);
}

int RequireChoice(int index) {
    if (index < 0)
        throw platform::Error(platform::err::InvalidArrayIndex,
                              QStringLiteral("Invalid property array index"));
    return index;
}

QString ClientEntryText(const QString& firstName, const QString& lastName, const QString& company) {
    return PersonFocus() ? vb::Trim(firstName + QLatin1Char(' ') + lastName) : company;
}
