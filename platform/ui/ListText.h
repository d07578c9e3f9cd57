#pragma once
// How the old list controls ordered and searched their entries: without regard to case, in the
// order of the regional settings, keeping equal entries in the order they came.
#include <QString>
#include <functional>

namespace ui {

// <0, 0 or >0 as a sorts before, with or after b, without regard to case.
int CompareText(const QString& a, const QString& b);

// The position at which a sorted list of `count` entries (entry i read by `at`) takes `text`: after
// every entry that sorts before it or equal to it.
int SortedPosition(int count, const std::function<QString(int)>& at, const QString& text);

// The first entry from the top whose text begins with `prefix`, without regard to case; -1 when none.
int FindPrefix(int count, const std::function<QString(int)>& at, const QString& prefix);

} // namespace ui
