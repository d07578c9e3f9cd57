#include "platform/chart/Chart3D.h"
#include "platform/chart/MSChart.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace chart {

void Chart3D::draw(const ChartModel& model) {
    Chart3DData data;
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
    drawData(data);
}

namespace {

// The library beside the program, else where the build puts it (tests and benchmarks run elsewhere).
MakeChart3DFunction loadEntry() {
    static MakeChart3DFunction entry = [] {
        for (const QString& folder :
             {QCoreApplication::applicationDirPath(), QStringLiteral(SOLVANTO_BIN_DIR)}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(Chart3DLibraryName);
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path);
            if (auto found = reinterpret_cast<MakeChart3DFunction>(library.resolve(Chart3DEntryName)))
                return found; // the library stays loaded for the rest of the run
        }
        return MakeChart3DFunction(nullptr);
    }();
    return entry;
}

} // namespace

std::unique_ptr<Chart3D> Chart3D::Make(QWidget* parent) {
    const MakeChart3DFunction make = loadEntry();
    return std::unique_ptr<Chart3D>(make ? make(parent) : nullptr);
}

} // namespace chart
