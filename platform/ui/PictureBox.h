#pragma once
// The picture box: a container for other controls (construct them on container()) that can show a
// picture at its top left corner.
#include "platform/ui/Control.h"
#include <QPixmap>

class QLabel;

namespace ui {

class PictureBox : public Control {
public:
    explicit PictureBox(QWidget* parent);

    QWidget* container() const { return widget(); }

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    // With AutoSize the box takes the size of its picture.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    // 0 none, 1 a sunken border.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // Inner size in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> Resize;

    QLabel* label() const;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fit();

    QPixmap picture_;
    bool autoSize_ = false;
    int borderStyle_ = 1;
};

} // namespace ui
