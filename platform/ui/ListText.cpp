#include "platform/ui/ListText.h"
#include <QCollator>
#include <QLocale>

namespace ui {

namespace {

// The collator of the locale in force (the program's, or the one a test pinned), ignoring case.
const QCollator& collator() {
    static QCollator c;
    static QLocale madeFor;
    static bool ready = false;
    if (!ready || madeFor != QLocale()) {
        madeFor = QLocale();
        c = QCollator(madeFor);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        ready = true;
    }
    return c;
}

} // namespace

int CompareText(const QString& a, const QString& b) {
    const int byLocale = collator().compare(a, b);
    if (byLocale != 0)
        return byLocale;
    // The collator may call texts equal that differ in more than case; keep those apart.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

int SortedPosition(int count, const std::function<QString(int)>& at, const QString& text) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareText(at(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int FindPrefix(int count, const std::function<QString(int)>& at, const QString& prefix) {
    for (int i = 0; i < count; ++i) {
        if (at(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace ui
