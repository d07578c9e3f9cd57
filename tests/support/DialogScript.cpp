/*
 * Answers the program's modal questions from a queue, acting as the modal handler from
 * construction to destruction. The `expect...` methods append to the queue, and each handler
 * method describes its question to `take`, which logs it and compares it with the front entry. A
 * match moves that entry to `taken_` and supplies the answer; a mismatch fails the test, leaves
 * the entry queued and makes the handler fall back to a cancelling reply. Entries still queued at
 * `verify` are failures too.
 */
#include "tests/support/DialogScript.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include <QPointer>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

using Kind = DialogScript::Kind;

// The table is indexed by the enum value, so its order must follow the declaration of `Kind`:
// `Input` has value 2 and gives "input box". A new kind needs an entry at the same position.
const char* nameOf(Kind kind) {
    static const char* names[] = {"message box", "system message box", "input box", "open dialog",
                                  "save dialog", "modal window",       "popup menu"};
    return names[int(kind)];
}

QString describe(Kind kind, const QString& text) {
    // Both values are filled in by one `arg` call, so a "%2" inside the question's own text stays
    // literal.
    return QStringLiteral("%1 \"%2\"").arg(nameOf(kind), text);
}

bool matches(Kind kind, const QString& expected, const QString& asked) {
    // Windows and menus are compared by whole name, other kinds by a part of their text. File
    // dialogs are queued without text, which every title contains, so they match whatever the
    // title is.
    const bool byName = kind == Kind::ModalForm || kind == Kind::Popup;
    return byName ? asked == expected : asked.contains(expected);
}

// A question nobody was there to answer fails the test that asked it.
void failUnanswered(const QString& question) {
    ADD_FAILURE() << "Nobody answered the " << question.toStdString();
}

// The comma expression registers the reporter during static initialization, so questions asked
// before the first script exists are reported as well.
const bool reporterInstalled = (ui::SetUnansweredReporter(failUnanswered), true);

// Closes a modal window the way the user's close box would; a refusal leaves it only hidden.
void closeWindow(ui::Form& form) {
    // After a successful `Unload` the form is not touched again, as it may be gone.
    if (form.Visible() && !form.Unload(ui::vbFormControlMenu))
        form.Hide();
}

} // namespace

// The handler replaced here is put back by the destructor, so nested scripts must end in the
// reverse order of their creation.
DialogScript::DialogScript() : previous_(ui::SetModalHandler(this)) {
    (void)reporterInstalled;
    ui::SetUnansweredReporter(failUnanswered);
}

DialogScript::~DialogScript() {
    // Leftover expectations are reported here, so a test need not call `verify` itself.
    verify();
    ui::SetModalHandler(previous_);
}

DialogScript& DialogScript::expect(Expected e) {
    expected_.push_back(std::move(e));
    return *this;
}

DialogScript& DialogScript::expectMessage(const QString& textPart, int answer) {
    return expectMessage(textPart, answer, {});
}
DialogScript& DialogScript::expectMessage(const QString& textPart, int answer,
                                          std::function<void()> meanwhile) {
    return expect({Kind::Message, textPart, answer, {}, {}, std::move(meanwhile)});
}
DialogScript& DialogScript::expectSystemMessage(const QString& textPart) {
    // The answer is a placeholder: `SystemMessage` returns nothing and does not read it.
    return expect({Kind::SystemMessage, textPart, ui::vbOK, {}, {}, {}});
}
DialogScript& DialogScript::expectInput(const QString& promptPart, const QString& answer) {
    return expect({Kind::Input, promptPart, 0, answer, {}, {}});
}
DialogScript& DialogScript::expectOpenFile(const QString& path, int filterIndex) {
    // The filter entry travels in `answer` and the path in `reply`; `ChooseFile` reads them back
    // from there.
    return expect({Kind::OpenFile, {}, filterIndex, path, {}, {}});
}
DialogScript& DialogScript::expectSaveFile(const QString& path) {
    return expect({Kind::SaveFile, {}, 0, path, {}, {}});
}
DialogScript& DialogScript::expectModal(const QString& formName, std::function<void(ui::Form&)> act) {
    return expect({Kind::ModalForm, formName, 0, {}, std::move(act), {}});
}
DialogScript& DialogScript::expectPopup(const QString& menuName, const QString& entryName) {
    return expect({Kind::Popup, menuName, 0, entryName, {}, {}});
}

void DialogScript::verify() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "Expected " << describe(e.kind, e.text).toStdString() << " was never asked";
    // Clearing the queue keeps the destructor from reporting the same entries again after an
    // explicit `verify`.
    expected_.clear();
}

const DialogScript::Expected* DialogScript::take(const Question& q) {
    // Logged before any check, so `asked()` also holds the questions that failed the test.
    asked_.push_back(q);
    if (expected_.empty()) {
        ADD_FAILURE() << "Unexpected " << describe(q.kind, q.text).toStdString();
        return nullptr;
    }
    const Expected& next = expected_.front();
    if (next.kind != q.kind || !matches(q.kind, next.text, q.text)) {
        ADD_FAILURE() << "Unexpected " << describe(q.kind, q.text).toStdString() << " while expecting "
                      << describe(next.kind, next.text).toStdString();
        // The expectation stays at the front: a stray question costs one failure and the expected
        // one can still be met afterwards. If it is never asked, though, it blocks the entries
        // behind it.
        return nullptr;
    }
    // Appending to a deque leaves references to its elements valid, so the returned pointer
    // survives further questions asked while this one is being answered. A vector could move its
    // elements and break that.
    taken_.push_back(std::move(expected_.front()));
    expected_.pop_front();
    return &taken_.back();
}

int DialogScript::Message(const QString& prompt, int style, const QString& title) {
    const Expected* e = take({Kind::Message, prompt, title, style, {}, {}});
    const std::vector<int> answers = ui::AnswersOf(style);
    // An answer must belong to a button the box has: the default `vbOK` on a Yes/No box fails the
    // test and gives the cancelling answer, without running `meanwhile`.
    if (e && std::find(answers.begin(), answers.end(), e->answer) == answers.end()) {
        ADD_FAILURE() << "The box \"" << prompt.toStdString() << "\" (style " << style << ") has no answer "
                      << e->answer;
        return ui::CancelAnswerOf(style);
    }
    // This callback may itself cause further questions; `e` remains usable afterwards because
    // taken entries stay in place.
    if (e && e->meanwhile)
        e->meanwhile();
    return e ? e->answer : ui::CancelAnswerOf(style);
}

void DialogScript::SystemMessage(const QString& prompt, const QString& title) {
    take({Kind::SystemMessage, prompt, title, 0, {}, {}});
}

QString DialogScript::Input(const QString& prompt, const QString& title, const QString& defaultText) {
    const Expected* e = take({Kind::Input, prompt, title, 0, defaultText, {}});
    // The reply replaces the default text, which is merely logged; a script that wants the default
    // must pass it as the answer. An unexpected box gets a null string.
    return e ? e->reply : QString();
}

std::optional<QString> DialogScript::File(const ui::FileRequest& request) {
    const Kind kind = request.save ? Kind::SaveFile : Kind::OpenFile;
    const Expected* e = take({kind, request.title, {}, 0, {}, request});
    // An unexpected dialog and a scripted empty path both end as Cancel. A filter entry given in
    // the script has no effect on this path.
    if (!e || e->reply.isEmpty())
        return std::nullopt;
    return e->reply;
}

std::optional<ui::FileChoice> DialogScript::ChooseFile(const ui::FileRequest& request) {
    const Kind kind = request.save ? Kind::SaveFile : Kind::OpenFile;
    const Expected* e = take({kind, request.title, {}, 0, {}, request});
    if (!e || e->reply.isEmpty())
        return std::nullopt;
    // A scripted entry of 2 is returned as 2, while 0 falls back to the entry the request
    // preselected.
    return ui::FileChoice{e->reply, e->answer > 0 ? e->answer : request.filterIndex};
}

void DialogScript::ModalForm(ui::Form& form) {
    const Expected* e = take({Kind::ModalForm, form.Name(), form.Caption(), 0, {}, {}});
    // A window the user closed with a key in the answer goes once that key's handler is through.
    const QPointer<ui::Form> alive(&form);
    if (e && e->act)
        e->act(form);
    if (alive && form.Visible()) {
        // An unexpected window was already reported by `take`, so it is closed without a second
        // failure. A queued entry with an empty action does fail here if the window is visible.
        if (e)
            ADD_FAILURE() << "The scripted answer left the modal window " << form.Name().toStdString()
                          << " open";
        closeWindow(form);
    }
}

ui::Menu* DialogScript::Popup(ui::Menu& menu, ui::Menu* defaultEntry) {
    const Expected* e =
        take({Kind::Popup, menu.Name(), {}, 0, defaultEntry ? defaultEntry->Name() : QString(), {}});
    if (!e || e->reply.isEmpty())
        return nullptr;
    for (ui::Menu* entry : menu.Entries())
        if (entry->Name() == e->reply)
            return entry;
    ADD_FAILURE() << "The popup menu " << menu.Name().toStdString() << " has no entry "
                  << e->reply.toStdString();
    return nullptr;
}

} // namespace testsupport
