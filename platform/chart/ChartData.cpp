#include "platform/chart/ChartData.h"
#include "platform/chart/MSChart.h"
#include "platform/runtime/Runtime.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <cassert>
#include <cmath>

namespace chart {

namespace {
constexpr int axisSteps = 4; // about as many steps as the axis shows, the exact count follows the data

// A round number (1, 2 or 5 times a power of ten) near x > 0: the next one up, or the nearest.
struct Round {
    int mantissa;
    int exponent;
    double value() const { return mantissa * std::pow(10.0, exponent); }
    // The k-th multiple, exact where the decimal is: zero stays zero, and 0.3 is the double nearest 0.3.
    double times(double k) const {
        return exponent >= 0 ? k * mantissa * std::pow(10.0, exponent)
                             : k * mantissa / std::pow(10.0, -exponent);
    }
};

Round roundNumber(double x, bool up) {
    int exponent = int(std::floor(std::log10(x)));
    const double q = x / std::pow(10.0, exponent);
    int mantissa = 10;
    if (up ? q <= 1 : q < 1.5)
        mantissa = 1;
    else if (up ? q <= 2 : q < 3)
        mantissa = 2;
    else if (up ? q <= 5 : q < 7)
        mantissa = 5;
    if (mantissa == 10)
        mantissa = 1, ++exponent;
    return {mantissa, exponent};
}

// The range the axis must show: always 0, and every cell that is a number.
struct Range {
    double low = 0, high = 0;
    bool empty() const { return high == low; }
};

Range valueRange(const std::vector<std::vector<double>>& values) {
    Range range;
    for (const std::vector<double>& series : values)
        for (double value : series)
            if (std::isfinite(value))
                range.low = std::min(range.low, value), range.high = std::max(range.high, value);
    return range;
}
} // namespace

ValueAxis ValueAxisOf(const std::vector<std::vector<double>>& values) {
    const Range range = valueRange(values);
    // With nothing to show the axis runs from 0 to 1 in one whole step, not in tenths of nothing.
    const double low = range.low, high = range.empty() ? range.low + 1 : range.high;
    const Round step =
        range.empty() ? Round{1, 0} : roundNumber(roundNumber(high - low, true).value() / axisSteps, false);
    // A cell a rounding error past a tick does not add a step.
    const double first = std::floor(low / step.value() + 1e-9), last = std::ceil(high / step.value() - 1e-9);
    assert(last > first && last - first <= 4 * axisSteps);
    const QString pattern = step.exponent >= 0 ? QStringLiteral("#,##0")
                                               : QStringLiteral("#,##0.") + QString(-step.exponent, u'0');
    ValueAxis axis;
    for (double k = first; k <= last; ++k) {
        axis.ticks.push_back(step.times(k));
        axis.labels << vb::Format(platform::Value(axis.ticks.back()), pattern);
    }
    axis.low = axis.ticks.front();
    axis.high = axis.ticks.back();
    return axis;
}

ChartData DataOf(const ChartModel& model) {
    ChartData data;
    data.title = model.Title();
    data.type = model.ChartType();
    for (int r = 1; r <= model.RowCount(); ++r)
        data.rows << model.rowLabel(r);
    for (int c = 1; c <= model.ColumnCount(); ++c) {
        data.columns << model.columnLabel(c);
        data.colours.push_back(SeriesColor(c));
        std::vector<double>& series = data.values.emplace_back();
        for (int r = 1; r <= model.RowCount(); ++r)
            series.push_back(model.value(r, c));
    }
    data.valueAxis = ValueAxisOf(data.values);
    data.showLegend = model.ShowLegend();
    data.legend = model.legend();
    return data;
}

void* LibraryEntry(const char* library, const char* entry) {
    for (const QString& folder : {QCoreApplication::applicationDirPath(), QStringLiteral(SOLVANTO_BIN_DIR)}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(library);
        if (!QFileInfo::exists(path))
            continue;
        QLibrary loaded(path);
        if (QFunctionPointer found = loaded.resolve(entry))
            return reinterpret_cast<void*>(found); // the library stays loaded for the rest of the run
    }
    return nullptr;
}

} // namespace chart
