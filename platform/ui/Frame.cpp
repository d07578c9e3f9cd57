#include "platform/ui/Frame.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace ui {

namespace {

// The caption stands this far in from the frame's left edge, with the top line broken either side of it.
constexpr int CaptionLeft = 8;
constexpr int CaptionGap = 2;

// A group box drawn as the old frame was: the caption at the very top and an etched border whose top
// line runs through the middle of the caption. The windows place a frame's controls from its outer
// corner, a caption's height and more down for the first row; the style's own group box draws its title
// above a border that runs lower, right across that row.
class FrameBox : public QGroupBox {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect caption = captionRect();
        if (!isFlat())
            drawBorder(painter, caption);
        if (!caption.isEmpty())
            style()->drawItemText(&painter, caption, textFlags(), palette(), isEnabled(), title(),
                                  foregroundRole());
    }

private:
    int textFlags() const {
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
        return style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? flags
                                                                               : flags | Qt::TextHideMnemonic;
    }

    // Where the caption's text stands; empty when there is none.
    QRect captionRect() const {
        if (title().isEmpty())
            return {};
        const QRect room(CaptionLeft, 0, width(), fontMetrics().height());
        return style()->itemTextRect(fontMetrics(), room, textFlags(), isEnabled(), title());
    }

    // The etched border, its top line half a text height down and broken behind the caption.
    void drawBorder(QPainter& painter, const QRect& caption) const {
        painter.save();
        painter.setClipRegion(QRegion(rect()) - caption.adjusted(-CaptionGap, 0, CaptionGap, 0));
        qDrawShadeRect(&painter, rect().adjusted(0, fontMetrics().height() / 2, 0, 0), palette(), true);
        painter.restore();
    }
};

} // namespace

Frame::Frame(QWidget* parent, const QString& caption)
    : Control(new FrameBox, parent, vbButtonText, vbButtonFace, true) {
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
