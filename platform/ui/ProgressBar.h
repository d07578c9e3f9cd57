#pragma once
// The progress bar: Min (0), Max (100) and Value as single-precision numbers; a Value outside
// Min..Max, or a Min not below Max, raises 380.
#include "platform/ui/Control.h"

class QProgressBar;

namespace ui {

class ProgressBar : public Control {
public:
    explicit ProgressBar(QWidget* parent);

    double Min() const { return min_; }
    void SetMin(double min);
    double Max() const { return max_; }
    void SetMax(double max);
    double Value() const { return value_; }
    void SetValue(double value);

    QProgressBar* bar() const;

private:
    void show();

    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
};

} // namespace ui
