/*
 * Wraps a QLabel as the old label control, keeping the old property values beside the Qt settings
 * made from them. Setters that can change the needed size end in fit(), which acts only while
 * AutoSize is on; a font change reaches it through eventFilter. Property values outside their
 * range raise an error before anything is stored.
 */
#include "platform/ui/Label.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Look.h"
#include <QEvent>
#include <QLabel>

namespace ui {

namespace {

Qt::Alignment labelAlignment(int alignment) {
    switch (alignment) {
    case 0:
        return Qt::AlignLeft | Qt::AlignTop;
    case 1:
        return Qt::AlignRight | Qt::AlignTop;
    case 2:
        return Qt::AlignHCenter | Qt::AlignTop;
    default:
        RaiseControlError(ctlerr::InvalidPropertyValue);
    }
}

} // namespace

Label::Label(QWidget* parent, const QString& caption)
    : Control(new QLabel, parent, vbButtonText, vbButtonFace, true) {
    label()->setAlignment(labelAlignment(0));
    // Plain text keeps a caption such as "<b>" from being read as markup.
    label()->setTextFormat(Qt::PlainText);
    SetCaption(caption);
}

QLabel* Label::label() const {
    return static_cast<QLabel*>(widget());
}

void Label::SetCaption(const QString& caption) {
    // Caption() must return the text as it was set, so it is kept apart from what ShownText makes
    // of it for display.
    caption_ = caption;
    label()->setText(ShownText(caption));
    fit();
    if (!autoSize_)
        GrowToShowText(label());
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fit();
}

bool Label::WordWrap() const {
    return label()->wordWrap();
}

void Label::SetWordWrap(bool wrap) {
    label()->setWordWrap(wrap);
    fit();
}

// AutoSize grows a wrapping label downwards and fits any other to its caption.
void Label::fit() {
    if (!autoSize_)
        return;
    QLabel* l = label();
    // The width stays as set and only the height follows the wrapped text; switching AutoSize off
    // later leaves the last size in place.
    if (l->wordWrap())
        l->resize(l->width(), l->heightForWidth(l->width()));
    else
        l->resize(l->sizeHint());
}

void Label::SetAlignment(int alignment) {
    // The conversion comes first because it raises for values outside 0 to 2, which leaves
    // alignment_ unchanged.
    label()->setAlignment(labelAlignment(alignment));
    alignment_ = alignment;
}

void Label::SetBorderStyle(int style) {
    if (style != 0 && style != 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    borderStyle_ = style;
    label()->setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    // The frame takes room of its own, so the fitted size changes with it.
    fit();
}

void Label::SetBackStyle(int style) {
    if (style != 0 && style != 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    backStyle_ = style;
    setFillsBackground(style == 1);
    label()->setAutoFillBackground(style == 1 && BackColor() != vbButtonFace);
}

// A new font (set on the label or taken from its container) resizes an AutoSize label.
bool Label::eventFilter(QObject* watched, QEvent* e) {
    if (watched != widget() || e->type() != QEvent::FontChange)
        return Control::eventFilter(watched, e);
    // A filter runs before its target, so fit() would otherwise measure the old font. Returning
    // true afterwards keeps the event from being delivered a second time.
    static_cast<QObject*>(watched)->event(e); // the label measures its new font first
    fit();
    return true;
}

bool Label::mouseEvent(QObject* part, QEvent* e) {
    raiseClicks(part, e, Click, DblClick);
    return false;
}

} // namespace ui
