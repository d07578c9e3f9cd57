#pragma once
// The text box. Change runs on every change of the text, typed or set by code, and every change sets
// the changed flag (DataChanged) until code clears it. A multi-line box keeps CR LF line breaks: Text
// gives "\r\n" between lines, and caret positions (SelStart, SelLength) count each break as two
// characters, as the old box did.
#include "platform/ui/Control.h"
#include <exception>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

constexpr int vbLeftJustify = 0;
constexpr int vbRightJustify = 1;
constexpr int vbCenter = 2;

class TextBox : public Control {
public:
    explicit TextBox(QWidget* parent, bool multiLine = false);

    QString Text() const;
    void SetText(const QString& text);

    // Caret and selection, in characters of Text (a line break counts two).
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    bool DataChanged() const { return dataChanged_; }
    void SetDataChanged(bool changed) { dataChanged_ = changed; }

    bool MultiLine() const { return multi_ != nullptr; }
    QString PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(const QString& ch);
    bool Locked() const;
    void SetLocked(bool locked);
    // The most characters the user may type; 0 for no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // vbLeftJustify, vbRightJustify or vbCenter.
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    // Multi-line boxes: 0 none, 1 horizontal, 2 vertical, 3 both; without a horizontal bar lines wrap.
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int bars);

    std::function<void()> Change;
    std::function<void()> Click;
    std::function<void()> DblClick;

    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* plainTextEdit() const { return multi_; }

protected:
    bool keyAfterEvents(QObject* part, QKeyEvent* e) override;
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    QString plain() const;
    int toQt(int pos) const;
    int fromQt(int pos) const;
    int qtSelStart() const;
    int qtSelEnd() const;
    void selectQt(int start, int end);
    void textChanged();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    QString last_;
    QString passwordChar_;
    bool dataChanged_ = false;
    void raisePending();
    bool byCode_ = false;
    std::exception_ptr pending_; // an error of Change raised from code, until Qt returns
    int maxLength_ = 0;
    int alignment_ = vbLeftJustify;
    int scrollBars_ = 0;
};

} // namespace ui
