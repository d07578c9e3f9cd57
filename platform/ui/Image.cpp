#include "platform/ui/Image.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Picture.h"
#include <QEvent>
#include <QLabel>

namespace ui {

Image::Image(QWidget* parent) : Control(new QLabel, parent, vbButtonText, vbButtonFace) {
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* Image::label() const {
    return static_cast<QLabel*>(widget());
}

QPixmap Image::Picture() const {
    if (picture_.isNull() && !file_.isEmpty())
        picture_ = QPixmap::fromImage(ReadPictureAt(file_, QSize()));
    return picture_;
}

void Image::SetPicture(const QPixmap& picture) {
    file_.clear();
    shownSize_ = QSize();
    picture_ = picture;
    label()->setPixmap(picture);
    fit();
}

void Image::LoadFile(const QString& path) {
    if (!stretch_ || path.isEmpty()) {
        SetPicture(LoadPicture(path));
        return;
    }
    CheckPicture(path);
    SetPicture(QPixmap());
    file_ = path;
    label()->update();
}

void Image::SetStretch(bool stretch) {
    stretch_ = stretch;
    label()->setScaledContents(stretch);
    if (!stretch && !file_.isEmpty())
        SetPicture(Picture()); // the control takes the whole picture's size
    fit();
}

// The label scales whatever it holds to its size; a picture read at that size is only copied.
void Image::showAtShownSize() {
    const QSize size = label()->contentsRect().size() * label()->devicePixelRatio();
    if (size.isEmpty() || size == shownSize_)
        return;
    shownSize_ = size;
    label()->setPixmap(QPixmap::fromImage(ReadPictureAt(file_, size)));
}

bool Image::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Paint && watched == label() && stretch_ && !file_.isEmpty())
        showAtShownSize();
    return Control::eventFilter(watched, e);
}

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
