/*
 * Turns a model into plain ChartData for the drawing that a separately loaded library supplies.
 */
#include "platform/chart/Chart2D.h"
#include "platform/runtime/Error.h"

namespace chart {

void Chart2D::draw(const ChartModel& model, int type) {
    drawData(DataOf(model), type);
}

std::unique_ptr<Chart2D> Chart2D::Make(QWidget* parent) {
    static const auto make =
        reinterpret_cast<MakeChart2DFunction>(LibraryEntry(Chart2DLibraryName, Chart2DEntryName));
    // The lookup runs once, so after a failure each later call raises again without another
    // search.
    if (!make)
        throw platform::Error(
            platform::err::DllLoadFailed,
            QStringLiteral("The chart library %1 cannot be loaded.").arg(QLatin1String(Chart2DLibraryName)));
    return std::unique_ptr<Chart2D>(make(parent));
}

} // namespace chart
