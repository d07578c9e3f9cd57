/*
 * Turns an error number of the old controls into a thrown platform::Error that carries the
 * matching text. RaiseControlError looks the text up in controlText, so callers pass the number
 * alone.
 */
#include "platform/ui/ControlErrors.h"

namespace ui {

namespace {

QString controlText(int number) {
    switch (number) {
    case ctlerr::InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case ctlerr::InvalidArrayIndex:
        return QStringLiteral("Invalid property array index");
    case ctlerr::TextReadOnly:
        return QStringLiteral("'Text' property is read-only");
    case ctlerr::InvalidPicture:
        return QStringLiteral("Invalid picture");
    case ctlerr::IndexOutOfBounds:
        return QStringLiteral("Index out of bounds");
    case ctlerr::ElementNotFound:
        return QStringLiteral("Element not found");
    case ctlerr::KeyNotUnique:
        return QStringLiteral("Key is not unique in collection");
    case ctlerr::ImageListNotSet:
        return QStringLiteral("ImageList must be initialized before it can be used");
    case ctlerr::DateOutOfRange:
        return QStringLiteral(
            "A date was specified that does not fall within the MinDate and MaxDate properties");
    // Numbers without a control text of their own, such as runtime errors, take the runtime's
    // standard description.
    default:
        return platform::StandardDescription(number);
    }
}

} // namespace

// Leaves by the throw in every case, so callers need no return after it.
void RaiseControlError(int number) {
    throw platform::Error(number, controlText(number));
}

} // namespace ui
