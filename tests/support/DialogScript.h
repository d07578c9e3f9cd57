#pragma once
// Scripted answers to the program's modal questions. A test lists the questions it expects, in order,
// with their answers; the program's message boxes, input boxes, file dialogs, popup menus and modal
// windows then take those answers instead of waiting for a user:
//
//     testsupport::DialogScript script;
//     script.expectMessage("Save Changes?", ui::vbNo).expectOpenFile(path);
//     script.expectModal("frmSelectDate", [](ui::Form& f) { f.Unload(); });
//
// A question that is not the next expected one fails the test and is answered with Cancel (or No);
// expected questions that were never asked fail it when the script ends (or at verify()).
#include "platform/ui/Modal.h"
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace ui {
class Form;
}

namespace testsupport {

class DialogScript : public ui::ModalHandler {
public:
    enum class Kind { Message, SystemMessage, Input, OpenFile, SaveFile, ModalForm, Popup };

    // A question as the program asked it.
    struct Question {
        Kind kind;
        QString text;   // prompt; dialog title; window name; menu name
        QString title;  // box title (messages and input boxes)
        int style = 0;  // message box style
        QString detail; // input box default text; popup menu default entry
        ui::FileRequest file;
    };

    DialogScript();
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // `textPart` is looked for in the prompt (or, for windows and menus, is the exact name).
    DialogScript& expectMessage(const QString& textPart, int answer = ui::vbOK);
    // The same, and `meanwhile` runs while the box is on the screen, before it is answered: what the user
    // or the window system does then.
    DialogScript& expectMessage(const QString& textPart, int answer, std::function<void()> meanwhile);
    DialogScript& expectSystemMessage(const QString& textPart);
    DialogScript& expectInput(const QString& promptPart, const QString& answer);
    // An empty path answers Cancel. A filter entry (from 1) answers that the file was chosen under it;
    // 0 keeps the entry the dialog preselected.
    DialogScript& expectOpenFile(const QString& path, int filterIndex = 0);
    DialogScript& expectSaveFile(const QString& path);
    // `act` plays the user on the window; it must leave the window hidden or unloaded.
    DialogScript& expectModal(const QString& formName, std::function<void(ui::Form&)> act);
    // Chooses the entry with this name; an empty name dismisses the menu.
    DialogScript& expectPopup(const QString& menuName, const QString& entryName = QString());

    // Fails the test for every expected question not yet asked, and forgets them.
    void verify();
    // Every question asked while the script was in place, in order.
    const std::vector<Question>& asked() const { return asked_; }

    int Message(const QString& prompt, int style, const QString& title) override;
    void SystemMessage(const QString& prompt, const QString& title) override;
    QString Input(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> File(const ui::FileRequest& request) override;
    std::optional<ui::FileChoice> ChooseFile(const ui::FileRequest& request) override;
    void ModalForm(ui::Form& form) override;
    ui::Menu* Popup(ui::Menu& menu, ui::Menu* defaultEntry) override;

private:
    struct Expected {
        Kind kind;
        QString text;
        int answer = 0;
        QString reply;
        std::function<void(ui::Form&)> act;
        std::function<void()> meanwhile;
    };

    DialogScript& expect(Expected e);
    // The next expectation when it matches the question; otherwise fails the test and gives nullptr.
    const Expected* take(const Question& q);

    std::deque<Expected> expected_;
    std::deque<Expected> taken_; // answers stay put while a nested question is answered
    std::vector<Question> asked_;
    ui::ModalHandler* previous_;
};

// The program's own boxes and dialogs, shown for real, while it stands; the handler in place before (a
// script, as a rule) is back when it goes, whatever the case did meanwhile.
class RealDialogs {
public:
    RealDialogs() : previous_(ui::SetModalHandler(&ui::ProgramDialogs())) {}
    ~RealDialogs() { ui::SetModalHandler(previous_); }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

private:
    ui::ModalHandler* previous_;
};

} // namespace testsupport
