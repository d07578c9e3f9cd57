/*
 * Shows a picture on a framed label that can also hold other controls. Setting the picture,
 * AutoSize or the border ends in fit(), which sizes the label when AutoSize is on.
 */
#include "platform/ui/PictureBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Twips.h"
#include <QEvent>
#include <QLabel>

namespace ui {

PictureBox::PictureBox(QWidget* parent) : Control(new QLabel, parent, vbButtonText, vbButtonFace, true) {
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBorderStyle(1);
}

QLabel* PictureBox::label() const {
    return static_cast<QLabel*>(widget());
}

void PictureBox::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    label()->setPixmap(picture);
    fit();
}

void PictureBox::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fit();
}

void PictureBox::fit() {
    if (!autoSize_ || picture_.isNull())
        return;
    // frameWidth() counts one side: a 100 by 50 picture in a frame of 1 needs 102 by 52.
    const int frame = 2 * label()->frameWidth();
    label()->resize(picture_.width() + frame, picture_.height() + frame);
}

void PictureBox::SetBorderStyle(int style) {
    if (style != 0 && style != 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    borderStyle_ = style;
    label()->setFrameStyle(style == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    // The border changes the frame's width, so an automatic size has to be worked out again.
    fit();
}

double PictureBox::ScaleWidth() const {
    return toTwips(label()->contentsRect().width());
}
double PictureBox::ScaleHeight() const {
    return toTwips(label()->contentsRect().height());
}

bool PictureBox::mouseEvent(QObject* part, QEvent* e) {
    raiseClicks(part, e, Click, DblClick);
    return false;
}

// Sizes set by fit() arrive here as well as those set from outside; the event still goes on to
// Control.
bool PictureBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == widget() && e->type() == QEvent::Resize && Resize)
        userEvent(Resize);
    return Control::eventFilter(watched, e);
}

} // namespace ui
