/*
 * Shows a picture in a QLabel that the control sizes itself. A change of picture, stretch or
 * border is put on the label first and then passed to fit(), which reads the label's state to work
 * out the new size.
 */
#include "platform/ui/Image.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Picture.h"
#include <QLabel>

namespace ui {

Image::Image(QWidget* parent) : Control(new QLabel, parent, vbButtonText, vbButtonFace) {
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* Image::label() const {
    return static_cast<QLabel*>(widget());
}

void Image::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    label()->setPixmap(picture);
    fit();
}

void Image::LoadFile(const QString& path) {
    SetPicture(LoadPicture(path));
}

void Image::SetStretch(bool stretch) {
    stretch_ = stretch;
    label()->setScaledContents(stretch);
    fit();
}

// Stretch or a null picture leaves the size as it stands. Otherwise the frame counts on both
// sides: a 100 by 50 picture in a 1 pixel frame gives 102 by 52.
void Image::fit() {
    if (stretch_ || picture_.isNull())
        return;
    const int frame = 2 * label()->frameWidth();
    label()->resize(picture_.width() + frame, picture_.height() + frame);
}

void Image::SetBorderStyle(int style) {
    if (style != 0 && style != 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    borderStyle_ = style;
    label()->setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    fit();
}

bool Image::mouseEvent(QObject* part, QEvent* e) {
    raiseClicks(part, e, Click, DblClick);
    return false;
}

} // namespace ui
