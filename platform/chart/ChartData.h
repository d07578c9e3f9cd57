#pragma once
// What a chart shows, taken from the model: the drawing libraries (loaded beside the program at the first
// chart) need nothing else of this layer.
#include "platform/chart/ChartModel.h"
#include <QColor>
#include <QStringList>
#include <vector>

namespace chart {

// The value axis of both drawings: round steps from the step at or below the lowest cell (and 0) to the
// step at or above the highest, each tick labelled as the program writes numbers: thousands grouped, as
// many decimals as the step needs and no more.
struct ValueAxis {
    double low = 0;
    double high = 1;
    std::vector<double> ticks; // from low to high, evenly spaced
    QStringList labels;        // one per tick
};

ValueAxis ValueAxisOf(const std::vector<std::vector<double>>& values);

struct ChartData {
    QString title;
    int type = VtChChartType2dBar;           // the model's chart type code
    QStringList rows;                        // categories
    QStringList columns;                     // series
    std::vector<QColor> colours;             // one per series
    std::vector<std::vector<double>> values; // [series][category]
    ValueAxis valueAxis;
    bool showLegend = false;
    Legend legend;
};

ChartData DataOf(const ChartModel& model);

// The entry `entry` of the drawing library `library` beside the program (else where the build puts it:
// tests and benchmarks run elsewhere), loaded once and kept for the rest of the run; nullptr when it
// cannot be loaded.
void* LibraryEntry(const char* library, const char* entry);

} // namespace chart
