#pragma once
// The notes an import's row check writes, as a test's table of cases lists them: the summary's closing
// lines, which name the first note and the list file, and the list file itself.
#include "core/ImportRows.h"
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// The notes of the cases that have one, in the order of the rows.
template <class Cases> QStringList NotesOf(const Cases& cases) {
    QStringList notes;
    for (const auto& c : cases)
        if (!QString(c.note).isEmpty())
            notes << c.note;
    return notes;
}

// The summary's closing lines: the first note and where the whole list is.
inline QString SummaryEnd(const QStringList& notes) {
    return "The First: " + notes.front() + "\r\n\r\nThe Whole List Is in '" + importing::RowListPath() + "'.";
}

// The list file beside the log holds exactly `notes`.
inline void ExpectRowList(const QStringList& notes) {
    QFile list(importing::RowListPath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(list.readAll()), notes.join('\n') + '\n');
}

} // namespace testsupport
