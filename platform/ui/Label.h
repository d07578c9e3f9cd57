#pragma once
// The label: a caption ("&&" shows one "&", a single "&" marks an access key), AutoSize, WordWrap,
// Alignment, BorderStyle, BackStyle, colours and font; Click and DblClick.
#include "platform/ui/Control.h"

class QLabel;

namespace ui {

class Label : public Control {
public:
    explicit Label(QWidget* parent, const QString& caption = QString());

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const;
    void SetWordWrap(bool wrap);
    // vbLeftJustify, vbRightJustify or vbCenter.
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    // 0 none, 1 a single line.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // 0 transparent, 1 opaque (the back colour fills the label).
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int style);

    std::function<void()> Click;
    std::function<void()> DblClick;

    QLabel* label() const;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fit();

    QString caption_;
    bool autoSize_ = false;
    int alignment_ = 0;
    int borderStyle_ = 0;
    int backStyle_ = 1;
};

} // namespace ui
