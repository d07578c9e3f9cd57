#include "platform/chart/ChartData.h"
#include "platform/chart/MSChart.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace chart {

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
