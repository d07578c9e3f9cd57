#pragma once
// What a drawn 2D chart shows, read from its scene as the user sees it: the texts of its value axis.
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

} // namespace chartscene
