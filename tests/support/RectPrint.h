#pragma once
// Rectangles in test failures as the user would measure them on screen, rather than as raw bytes.
#include <QRect>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}
