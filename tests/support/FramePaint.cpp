#include "tests/support/FramePaint.h"
#include "platform/ui/Frame.h"
#include <QImage>
#include <QString>
#include <QWidget>

namespace testsupport {

namespace {

// The frame alone, on its face, without the controls it holds.
QImage paintedAlone(const ui::Frame& frame) {
    QWidget* box = frame.widget();
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(box->palette().color(box->backgroundRole()));
    box->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

FrameTop PaintedTop(ui::Frame& frame) {
    const QImage painted = paintedAlone(frame);
    const QString caption = frame.Caption();
    frame.SetCaption(QString());
    const QImage bare = paintedAlone(frame);
    frame.SetCaption(caption);
    FrameTop top;
    // The caption is what the frame paints only while it has one, in whatever colour its state gives.
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            if (painted.pixel(x, y) != bare.pixel(x, y))
                top.caption |= QRect(x, y, 1, 1);
    // A column near the right edge, where no left-aligned caption reaches and corners have turned.
    const int x = std::max(0, painted.width() - 8);
    const QRgb face = painted.pixel(x, 0);
    for (int y = 0; y < painted.height() && top.border < 0; ++y)
        if (painted.pixel(x, y) != face)
            top.border = y;
    return top;
}

std::string MisplacedInFrame(ui::Frame& frame, const QWidget* child) {
    const FrameTop top = PaintedTop(frame);
    const QRect placed = child->geometry();
    QString wrong;
    if (placed.intersects(top.caption))
        wrong += QStringLiteral(" covers the caption");
    if (top.border >= 0 && placed.top() <= top.border)
        wrong += QStringLiteral(" lies on the border's top line");
    // Some option buttons run past their frame's right edge, where the frame cuts off their empty end.
    const QRect inside = frame.widget()->rect();
    if (!inside.contains(placed.topLeft()) || placed.bottom() > inside.bottom())
        wrong += QStringLiteral(" reaches out of the frame");
    if (wrong.isEmpty())
        return {};
    return QStringLiteral("%1 at (%2, %3) %4x%5, caption (%6, %7)-(%8, %9), top line %10:%11")
        .arg(child->objectName())
        .arg(placed.x())
        .arg(placed.y())
        .arg(placed.width())
        .arg(placed.height())
        .arg(top.caption.left())
        .arg(top.caption.top())
        .arg(top.caption.right())
        .arg(top.caption.bottom())
        .arg(top.border)
        .arg(wrong)
        .toStdString();
}

} // namespace testsupport
