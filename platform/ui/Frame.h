#pragma once
// The frame: a captioned border that holds other controls (construct them on container()). They are
// placed from the frame's outer top-left corner, as the old frame placed them: its caption stands at the
// very top and its border's top line runs through the middle of the caption, so a first row placed a
// caption's height down sits below both.
#include "platform/ui/Control.h"

class QGroupBox;

namespace ui {

class Frame : public Control {
public:
    explicit Frame(QWidget* parent, const QString& caption = QString());

    QWidget* container() const { return widget(); }

    QString Caption() const;
    void SetCaption(const QString& caption);
    // 0 none, 1 the border.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);

    std::function<void()> Click;
    std::function<void()> DblClick;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    QGroupBox* box() const;

    int borderStyle_ = 1;
};

} // namespace ui
