#include "platform/wp/editor/Editor.h"
#include "platform/ui/Colors.h"
#include "platform/wp/editor/Render.h"
#include <QEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <utility>

namespace wp {
namespace {

constexpr double TwipsPerPixel = 15.0;

QTextEdit* MakeView() {
    auto* view = new QTextEdit;
    // The view never edits its own copy: typing goes to the document and the view is laid out again.
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setUndoRedoEnabled(false);
    return view;
}

} // namespace

Editor::Editor(QWidget* parent) : Control(MakeView(), parent, ui::vbWindowText, ui::vbWindowBackground) {
    edit()->viewport()->installEventFilter(this);
}

QTextEdit* Editor::edit() const {
    return static_cast<QTextEdit*>(widget());
}

QByteArray Editor::Text() const {
    if (!text_)
        text_ = document_.ToRtf();
    return *text_;
}

void Editor::SetText(const QByteArray& text) {
    std::optional<Document> read = Document::FromContent(text);
    setDocument(read ? std::move(*read) : Document());
}

void Editor::SetCommand(int command) {
    TerCommand(*this, command);
}

void Editor::SetFileName(const QString& path) {
    fileName_ = path;
    if (!ReadTerFile(*this, path))
        setDocument(Document());
}

void Editor::setDocument(const Document& document) {
    document_ = document;
    fromTop_ = true;
    changed();
}

void Editor::setDocument(Document&& document) {
    // Emptied, the editor keeps its storage: a merge clears the document it then joins every letter to.
    if (document.IsEmpty())
        document_ = document;
    else
        document_ = std::move(document);
    fromTop_ = true;
    changed();
}

void Editor::changed() {
    stale_ = true;
    text_.reset();
    repaint();
}

// A hidden editor (the merge's) is laid out only once it is shown: its document may grow letter by
// letter, and laying it out after each one would cost more than the merge itself.
void Editor::repaint() {
    if (widget()->isVisible())
        render();
}

void Editor::render() {
    if (!stale_)
        return;
    stale_ = false;
    const int lineWidth = Render(document_, *edit()->document());
    edit()->setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit()->setLineWrapColumnOrWidth(static_cast<int>(lineWidth / TwipsPerPixel));
    applyMargins();
    if (std::exchange(fromTop_, false))
        edit()->moveCursor(QTextCursor::Start);
}

const QTextDocument& Editor::Display() {
    render();
    return *edit()->document();
}

// The window sets the same margins at every paint: only a change lays the document out again.
void Editor::SetPageMargins(const Margins& margins) {
    const bool same = margins == margins_;
    margins_ = margins;
    if (!same)
        applyMargins();
}

void Editor::applyMargins() {
    const Margins& margins = margins_;
    QTextFrameFormat frame = edit()->document()->rootFrame()->frameFormat();
    frame.setLeftMargin(margins.left / TwipsPerPixel);
    frame.setRightMargin(margins.right / TwipsPerPixel);
    frame.setTopMargin(margins.top / TwipsPerPixel);
    frame.setBottomMargin(margins.bottom / TwipsPerPixel);
    edit()->document()->rootFrame()->setFrameFormat(frame);
}

bool Editor::keyAfterEvents(QObject*, QKeyEvent* e) {
    const bool newParagraph = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString typed = e->text();
    if (!newParagraph && (typed.isEmpty() || !typed.at(0).isPrint()))
        return false; // moving about and selecting stay with the view
    if (readOnly_)
        return true;
    document_.InsertText(newParagraph ? QStringLiteral("\n") : typed);
    changed();
    return true;
}

bool Editor::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Show || (watched == edit()->viewport() && e->type() == QEvent::Paint))
        render();
    return Control::eventFilter(watched, e);
}

int TerMergeFields(Editor& editor, const QStringList& names, const QStringList& values, bool repaint) {
    if (!editor.document().MergeFields(names, values))
        return 0;
    editor.changed();
    if (repaint)
        editor.repaint();
    return 1;
}

void TerPageBreak(Editor& editor, bool repaint) {
    editor.document().InsertPageBreak();
    editor.changed();
    if (repaint)
        editor.repaint();
}

void GetTerCursorPos(Editor& editor, long& part, long& offset) {
    const Document::Caret caret = editor.document().CaretPos();
    part = caret.part;
    offset = caret.offset;
}

void TerCommand(Editor& editor, int command) {
    if (command == CaretToEnd)
        editor.document().MoveCaretToEnd();
    else
        editor.repaint();
}

int TerSetMargin(Editor& editor, int left, int right, int top, int bottom, bool repaint) {
    const int given[] = {left, right, top, bottom};
    for (int v : given)
        if (v < -1)
            return 0;
    Editor::Margins m = editor.PageMargins();
    int* kept[] = {&m.left, &m.right, &m.top, &m.bottom};
    for (int k = 0; k < 4; ++k)
        if (given[k] != -1)
            *kept[k] = given[k];
    editor.SetPageMargins(m);
    if (repaint)
        editor.repaint();
    return 1;
}

void TerRepaint(Editor& editor, bool repaint) {
    if (repaint)
        editor.repaint();
}

void TerRewrap(Editor& editor) {
    editor.repaint();
}

void TerSetReadOnly(Editor& editor, bool readOnly) {
    editor.SetReadOnly(readOnly);
}

} // namespace wp
