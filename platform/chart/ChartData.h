#pragma once
// What a chart shows, taken from the model: the drawing libraries (loaded beside the program at the first
// chart) need nothing else of this layer.
#include "platform/chart/ChartModel.h"
#include <QColor>
#include <QStringList>
#include <vector>

namespace chart {

struct ChartData {
    QString title;
    int type = VtChChartType2dBar;           // the model's chart type code
    QStringList rows;                        // categories
    QStringList columns;                     // series
    std::vector<QColor> colours;             // one per series
    std::vector<std::vector<double>> values; // [series][category]
    bool showLegend = false;
    Legend legend;
};

ChartData DataOf(const ChartModel& model);

// The entry `entry` of the drawing library `library` beside the program (else where the build puts it:
// tests and benchmarks run elsewhere), loaded once and kept for the rest of the run; nullptr when it
// cannot be loaded.
void* LibraryEntry(const char* library, const char* entry);

} // namespace chart
