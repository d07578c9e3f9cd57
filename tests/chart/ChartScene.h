#pragma once
// What a drawn 2D chart shows, read from its scene as the user sees it: the texts of its value axis and
// whether each legend entry is drawn whole.
#include "platform/chart/MSChart.h"
#include <QChartView>
#include <QGraphicsTextItem>
#include <algorithm>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace chartscene {

inline QChartView* ViewOf(chart::MSChart& chart) {
    chart.Picture(); // drawn and laid out
    return chart.widget()->findChild<QChartView*>();
}

// The shown texts wholly left of the plot, from the bottom up: the value axis' labels.
inline QStringList ValueAxisLabels(chart::MSChart& chart) {
    QChartView* view = ViewOf(chart);
    const QRectF plot = view->chart()->plotArea();
    std::vector<QGraphicsTextItem*> labels;
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty() &&
            text->sceneBoundingRect().right() <= plot.left())
            labels.push_back(text);
    }
    std::sort(labels.begin(), labels.end(), [](QGraphicsTextItem* a, QGraphicsTextItem* b) {
        return a->sceneBoundingRect().center().y() > b->sceneBoundingRect().center().y();
    });
    QStringList out;
    for (QGraphicsTextItem* label : labels)
        out << label->toPlainText();
    return out;
}

// The names of `names` that the chart does not show whole: no shown text reads the full name, or it is
// cut by what it is drawn in, runs out of the chart or lies over the plot.
inline QStringList EntriesNotShownWhole(chart::MSChart& chart, const QStringList& names) {
    QChartView* view = ViewOf(chart);
    const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
    const QRectF plot = view->chart()->plotArea();
    QStringList missing = names;
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || !missing.contains(text->toPlainText()))
            continue;
        const QRectF at = text->sceneBoundingRect();
        const bool cut = text->isClipped() && !text->clipPath().boundingRect().contains(text->boundingRect());
        if (!cut && shown.contains(at) && !at.intersects(plot))
            missing.removeOne(text->toPlainText());
    }
    return missing;
}

} // namespace chartscene
