#include "platform/ui/TextBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/KeyCodes.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The old single-line box held at most this many characters.
constexpr int kSingleLineLimit = 65535;
const QString kCrLf = QStringLiteral("\r\n");

QWidget* makeEdit(bool multiLine) {
    if (!multiLine)
        return new QLineEdit;
    auto* edit = new QPlainTextEdit;
    edit->setTabChangesFocus(true);
    return edit;
}

// A multi-line box accepts CR LF, a lone CR or a lone LF as a line break.
QString toLines(const QString& text) {
    QString s = text;
    s.replace(kCrLf, QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

Qt::Alignment qtAlignment(int alignment) {
    switch (alignment) {
    case vbLeftJustify:
        return Qt::AlignLeft;
    case vbRightJustify:
        return Qt::AlignRight;
    case vbCenter:
        return Qt::AlignHCenter;
    default:
        RaiseControlError(ctlerr::InvalidPropertyValue);
    }
}

} // namespace

TextBox::TextBox(QWidget* parent, bool multiLine)
    : Control(makeEdit(multiLine), parent, vbWindowText, vbWindowBackground) {
    line_ = qobject_cast<QLineEdit*>(widget());
    multi_ = qobject_cast<QPlainTextEdit*>(widget());
    if (line_) {
        line_->setMaxLength(kSingleLineLimit);
        connect(line_, &QLineEdit::textChanged, this, [this] { textChanged(); });
    } else {
        watch(multi_->viewport());
        SetScrollBars(0);
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });
    }
}

QString TextBox::plain() const {
    return line_ ? line_->text() : multi_->toPlainText();
}

QString TextBox::Text() const {
    QString s = plain();
    if (multi_)
        s.replace(QLatin1Char('\n'), kCrLf);
    return s;
}

void TextBox::SetText(const QString& text) {
    QScopedValueRollback byCode(byCode_, true);
    if (line_) {
        line_->setText(text);
        line_->setCursorPosition(0);
    } else {
        const QString lines = toLines(text);
        if (lines != multi_->toPlainText())
            multi_->setPlainText(lines);
    }
    raisePending();
}

void TextBox::raisePending() {
    if (pending_)
        std::rethrow_exception(std::exchange(pending_, nullptr));
}

void TextBox::textChanged() {
    const QString now = Text();
    if (now == last_)
        return;
    last_ = now;
    dataChanged_ = true;
    if (!Change)
        return;
    if (!byCode_)
        return userEvent(Change);
    // Raised from code: the handler's error goes to the code that set the text, but never through Qt's
    // signal machinery, which is not made for exceptions; it is held here and raised once Qt is done.
    try {
        Change();
    } catch (...) {
        pending_ = std::current_exception();
    }
}

// Qt counts a line break as one character, the old box as two (CR LF).
int TextBox::toQt(int pos) const {
    if (!multi_)
        return pos;
    const QString s = plain();
    int q = 0;
    int old = 0;
    while (q < s.size() && old < pos) {
        const int width = s.at(q) == QLatin1Char('\n') ? 2 : 1;
        if (old + width > pos)
            break; // between CR and LF: the caret stays before the break
        old += width;
        ++q;
    }
    return q;
}

int TextBox::fromQt(int pos) const {
    if (!multi_)
        return pos;
    return pos + int(plain().left(pos).count(QLatin1Char('\n')));
}

int TextBox::qtSelStart() const {
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return multi_->textCursor().selectionStart();
}

int TextBox::qtSelEnd() const {
    if (line_)
        return line_->hasSelectedText() ? line_->selectionEnd() : line_->cursorPosition();
    return multi_->textCursor().selectionEnd();
}

void TextBox::selectQt(int start, int end) {
    if (line_) {
        if (end > start)
            line_->setSelection(start, end - start);
        else
            line_->setCursorPosition(start);
        return;
    }
    QTextCursor c = multi_->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    multi_->setTextCursor(c);
}

int TextBox::SelStart() const {
    return fromQt(qtSelStart());
}
int TextBox::SelLength() const {
    return fromQt(qtSelEnd()) - fromQt(qtSelStart());
}
QString TextBox::SelText() const {
    return Text().mid(SelStart(), SelLength());
}

void TextBox::SetSelStart(int start) {
    if (start < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    const int q = toQt(std::min(start, int(Text().size())));
    selectQt(q, q);
}

void TextBox::SetSelLength(int length) {
    if (length < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    const int start = SelStart();
    const int end = std::min(start + length, int(Text().size()));
    selectQt(toQt(start), toQt(end));
}

void TextBox::SetSelText(const QString& text) {
    QScopedValueRollback byCode(byCode_, true);
    if (line_)
        line_->insert(text);
    else
        multi_->textCursor().insertText(toLines(text));
    raisePending();
}

void TextBox::SetPasswordChar(const QString& ch) {
    passwordChar_ = ch.left(1);
    if (!line_)
        return; // the old multi-line box ignored it too
    if (passwordChar_.isEmpty()) {
        line_->setEchoMode(QLineEdit::Normal);
        line_->setStyleSheet(QString());
        return;
    }
    line_->setEchoMode(QLineEdit::Password);
    line_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                             .arg(int(passwordChar_.at(0).unicode())));
}

bool TextBox::Locked() const {
    return line_ ? line_->isReadOnly() : multi_->isReadOnly();
}

void TextBox::SetLocked(bool locked) {
    if (line_)
        line_->setReadOnly(locked);
    else
        multi_->setReadOnly(locked);
}

void TextBox::SetMaxLength(int length) {
    if (length < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    maxLength_ = length;
}

void TextBox::SetAlignment(int alignment) {
    const Qt::Alignment a = qtAlignment(alignment);
    alignment_ = alignment;
    if (line_) {
        line_->setAlignment(a | Qt::AlignVCenter);
        return;
    }
    QTextOption option = multi_->document()->defaultTextOption();
    option.setAlignment(a);
    multi_->document()->setDefaultTextOption(option);
}

void TextBox::SetScrollBars(int bars) {
    if (bars < 0 || bars > 3)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    scrollBars_ = bars;
    if (!multi_)
        return;
    multi_->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    multi_->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    multi_->setLineWrapMode((bars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

bool TextBox::mouseEvent(QObject* part, QEvent* e) {
    raiseClicks(part, e, Click, DblClick);
    return false;
}

// MaxLength refuses a typed character or line break that would go beyond it. A paste or a text set by
// the program stays whole, so that nothing the user had is cut off unseen; whoever stores the text
// checks its length and names the box.
bool TextBox::keyAfterEvents(QObject*, QKeyEvent* e) {
    if (maxLength_ <= 0)
        return false;
    const int ascii = KeyAsciiOf(*e);
    if (ascii != vbKeyReturn && ascii < 32)
        return false;
    if (ascii == vbKeyReturn && !multi_)
        return false;
    const int added = ascii == vbKeyReturn ? 2 : 1;
    return Text().size() - SelLength() + added > maxLength_;
}

} // namespace ui
