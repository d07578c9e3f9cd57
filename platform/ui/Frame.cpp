#include "platform/ui/Frame.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QGroupBox>

namespace ui {

Frame::Frame(QWidget* parent, const QString& caption)
    : Control(new QGroupBox, parent, vbButtonText, vbButtonFace, true) {
    SetCaption(caption);
}

QGroupBox* Frame::box() const {
    return static_cast<QGroupBox*>(widget());
}

QString Frame::Caption() const {
    return box()->title();
}
void Frame::SetCaption(const QString& caption) {
    box()->setTitle(caption);
}

void Frame::SetBorderStyle(int style) {
    if (style != 0 && style != 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    borderStyle_ = style;
    box()->setFlat(style == 0);
}

bool Frame::mouseEvent(QObject* part, QEvent* e) {
    raiseClicks(part, e, Click, DblClick);
    return false;
}

} // namespace ui
