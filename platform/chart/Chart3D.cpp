/*
 * Hands the model as ChartData to a drawing whose library is looked up once; later calls reuse
 * even a failed lookup.
 */
#include "platform/chart/Chart3D.h"

namespace chart {

void Chart3D::draw(const ChartModel& model) {
    drawData(DataOf(model));
}

std::unique_ptr<Chart3D> Chart3D::Make(QWidget* parent) {
    static const auto make =
        reinterpret_cast<MakeChart3DFunction>(LibraryEntry(Chart3DLibraryName, Chart3DEntryName));
    return std::unique_ptr<Chart3D>(make ? make(parent) : nullptr);
}

} // namespace chart
