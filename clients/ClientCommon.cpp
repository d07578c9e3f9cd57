/*
 * Turns amounts and client names into display text and rejects a negative list index before it can
 * be used.
 */
#include "clients/ClientCommon.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "platform/runtime/Runtime.h"

QString CurrencyText(platform::Currency amount) {
    return vb::Format(platform::Value(amount), QStringLiteral("Currency"));
}

int RequireChoice(int index) {
    if (index < 0)
        throw platform::Error(platform::err::InvalidArrayIndex,
                              QStringLiteral("Invalid property array index"));
    return index;
}

// With person focus, Trim drops the space left when either name is empty.
QString ClientEntryText(const QString& firstName, const QString& lastName, const QString& company) {
    return PersonFocus() ? vb::Trim(firstName + QLatin1Char(' ') + lastName) : company;
}
