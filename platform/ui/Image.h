#pragma once
// The image control: shows a picture (BMP, JPG ...); with Stretch the picture fills the control,
// without it the control takes the picture's size.
#include "platform/ui/Control.h"
#include <QPixmap>

class QLabel;

namespace ui {

class Image : public Control {
public:
    explicit Image(QWidget* parent);

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    // Reads the picture from a file (LoadPicture: 53 missing file, 481 not a picture).
    void LoadFile(const QString& path);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    // 0 none, 1 a single line.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);

    std::function<void()> Click;
    std::function<void()> DblClick;

    QLabel* label() const;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    void fit();

    QPixmap picture_;
    bool stretch_ = false;
    int borderStyle_ = 0;
};

} // namespace ui
