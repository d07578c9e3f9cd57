#pragma once
// Qt's texts as a failure prints them: as text, where the test framework would print their bytes.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
