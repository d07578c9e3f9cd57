/*
 * Puts the program's questions to the user and turns what Qt returns into the program's answer
 * codes, texts and file choices. The free functions and CommonDialog go through Modal(), which
 * first runs the before-modal hook and then picks the handler: an installed one, else Headless on
 * Qt's offscreen platform, else the real Qt dialogs. AnswersOf decides the buttons of a message
 * box, and CancelAnswerOf the answer when none was clicked. CommonDialog checks the proposed name
 * before the dialog opens, and afterwards stores the choice and completes its extension.
 */
#include "platform/ui/Modal.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

namespace ui {

namespace {

// A style packs several choices into one number: 0x124 splits into button group 4, icon 0x20 and,
// from bits 8 and 9, default button index 1.
constexpr int ButtonGroupMask = 0x0F;

// Both ".rtf" and "rtf" give "rtf"; just one leading dot is dropped.
QString withoutDot(const QString& ext) {
    return ext.startsWith('.') ? ext.mid(1) : ext;
}

// The patterns of a filter entry as Qt reads them: separated by blanks, "*" for every file.
QString qtPatterns(QString patterns) {
    // For example "*.doc;*.rtf" becomes "*.doc *.rtf", and "*.*" becomes "*", which also matches
    // names without a dot.
    patterns.replace(';', ' ').replace(QLatin1String("*.*"), QLatin1String("*"));
    return patterns.simplified();
}

// A description that already ends with its own patterns in brackets ("Rich Text Format (*.rtf)") gives
// them up, so that the dialog shows them once.
QString withoutOwnPatterns(const QString& description, const QString& patterns) {
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = bracketed.match(description);
    // The bracket text goes through the same conversion as the patterns, so "(*.DOC;*.RTF)" equals
    // "*.doc *.rtf" and is cut off, while "Letters (old)" keeps its bracket.
    if (m.hasMatch() && qtPatterns(m.captured(1)).compare(patterns, Qt::CaseInsensitive) == 0)
        return description.left(m.capturedStart());
    return description;
}

// Whether a file name ends with an extension: a dot and a suffix without blanks ("Letter.rtf", not
// "Mail Merge For 'A.B. Ltd' on 15 Dec 2026").
bool hasExtension(const QString& path) {
    // The suffix is what follows the last dot. In the second name above that is " Ltd' on 15 Dec
    // 2026", whose blanks show that it is no extension.
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && !suffix.contains(QLatin1Char(' '));
}

QString forDisplay(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QMessageBox::Icon iconOf(int style) {
    // The icon bits are compared as one value, so a combination that equals none of the four
    // constants shows no icon.
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton buttonOf(int answer) {
    // The answer code is the index: vbOK is 1 and vbNo is 7, so the order of this table is fixed.
    // Nothing checks the range here; the codes come from AnswersOf.
    static const QMessageBox::StandardButton buttons[] = {
        QMessageBox::NoButton, QMessageBox::Ok,     QMessageBox::Cancel, QMessageBox::Abort,
        QMessageBox::Retry,    QMessageBox::Ignore, QMessageBox::Yes,    QMessageBox::No};
    return buttons[answer];
}

bool readOnlyTarget(const QString& path) {
    const QFileInfo file(path);
    // A new file counts as read-only when its folder cannot be written to, and so does a name in a
    // folder that does not exist.
    return (file.exists() && !file.isWritable()) || !QFileInfo(file.absolutePath()).isWritable();
}

// Adds the style's buttons and its default one; Esc gives Cancel where there is one, or the only button.
std::vector<QAbstractButton*> addButtons(QMessageBox& box, int style, const std::vector<int>& answers) {
    std::vector<QAbstractButton*> buttons;
    // The buttons stand in the same order as the answers, and Message relies on that to turn a
    // clicked button back into its code.
    for (int answer : answers)
        buttons.push_back(box.addButton(buttonOf(answer)));
    // A default beyond the last button falls back to the last one: index 2 with two buttons gives
    // 1. The answers must not be empty, or the subtraction would wrap round.
    const size_t preferred = std::min<size_t>((style >> 8) & 3, buttons.size() - 1);
    box.setDefaultButton(static_cast<QPushButton*>(buttons[preferred]));
    const auto cancel = std::find(answers.begin(), answers.end(), vbCancel);
    // Where neither case applies, as with Yes and No, the choice of an escape button is left to
    // Qt.
    if (cancel != answers.end())
        box.setEscapeButton(buttons[size_t(cancel - answers.begin())]);
    else if (buttons.size() == 1)
        box.setEscapeButton(buttons.front());
    return buttons;
}

// A window manager cuts a title that is wider than its box, and a message box sizes itself to its text
// alone each time it is shown: an empty row across the whole box holds it at least as wide as its title.
void holdTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int margins = grid->contentsMargins().left() + grid->contentsMargins().right();
    // The margins lie outside the grid's cells, so they are taken off the width that the spacer
    // has to hold. It spans all columns so that no single column is stretched for it.
    grid->addItem(new QSpacerItem(TitleWidth(box) - margins, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The window a box belongs to, and over which it shows.
QWidget* owner() {
    QWidget* owner = DialogOwner();
    // With neither a dialog owner nor an active window this is nullptr, and the box opens without
    // a parent.
    return owner ? owner : QApplication::activeWindow();
}

// Runs a box or dialog until the user closes it; then the window under it has the keys again.
int answerOf(QDialog& dialog) {
    const int answer = dialog.exec();
    ActivateAfterModal();
    return answer;
}

// A box with an OK button alone.
void showOkBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    UseDialogTitleBar(box);
    holdTitle(box);
    answerOf(box);
}

// The real dialogs of the program.
class QtModal : public ModalHandler {
public:
    int Message(const QString& prompt, int style, const QString& title) override {
        const std::vector<int> answers = AnswersOf(style);
        // MsgBox raises an error for such a style before it gets here; this covers a direct call
        // of the handler, where a box without buttons would make addButtons fail.
        if (answers.empty())
            return vbCancel;
        QMessageBox box(iconOf(style), title, forDisplay(prompt), QMessageBox::NoButton, owner());
        UseDialogTitleBar(box);
        const std::vector<QAbstractButton*> buttons = addButtons(box, style, answers);
        holdTitle(box);
        answerOf(box);
        const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
        // The position of the clicked button picks the answer: the second of Yes, No and Cancel
        // gives vbNo. A box closed without a known button counts as cancelled.
        return chosen == buttons.end() ? CancelAnswerOf(style) : answers[size_t(chosen - buttons.begin())];
    }

    void SystemMessage(const QString& prompt, const QString& title) override {
        showOkBox(QMessageBox::Information, title, forDisplay(prompt), owner());
    }

    QString Input(const QString& prompt, const QString& title, const QString& defaultText) override {
        QInputDialog box(owner());
        UseDialogTitleBar(box);
        box.setWindowTitle(title);
        box.setLabelText(forDisplay(prompt));
        box.setTextValue(defaultText);
        // A window manager cuts a title that is wider than its box. The box keeps that size, as a
        // message box does (its size hint lays it out, and its layout would let its width change).
        const QSize size(std::max(box.sizeHint().width(), TitleWidth(box)), box.sizeHint().height());
        if (box.layout())
            box.layout()->setSizeConstraint(QLayout::SetNoConstraint);
        box.setFixedSize(size);
        // Cancel gives a null string, which also tests as empty, so a caller that only checks for
        // empty text cannot tell it from OK on an empty box.
        return answerOf(box) == QDialog::Accepted ? box.textValue() : QString();
    }

    std::optional<QString> File(const FileRequest& r) override {
        std::optional<FileChoice> choice = ChooseFile(r);
        if (!choice)
            return std::nullopt;
        return choice->path;
    }

    std::optional<FileChoice> ChooseFile(const FileRequest& r) override {
        QFileDialog dialog(owner(), r.title);
        KeepFromMinimisingAlone(dialog);
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // The flag counts for opening alone; a save dialog has to accept names that do not exist
        // yet.
        const bool mustExist = !r.save && (r.flags & cdlOFNFileMustExist);
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const std::vector<QString> filters = QtFilters(r.filter);
        dialog.setNameFilters(QStringList(filters.begin(), filters.end()));
        // The index counts from 1, as in the program's filter strings. Zero or a number past the
        // end selects nothing here.
        if (r.filterIndex >= 1 && size_t(r.filterIndex) <= filters.size())
            dialog.selectNameFilter(filters[size_t(r.filterIndex - 1)]);
        const QFileInfo proposed(r.fileName);
        // A given initDir wins over the folder in the file name: with "/a" and "/b/x.rtf" the
        // dialog opens in "/a" and proposes "x.rtf". An absolute name supplies the folder only
        // when initDir is empty.
        dialog.setDirectory(r.initDir.isEmpty() && proposed.isAbsolute() ? proposed.absolutePath()
                                                                         : r.initDir);
        if (!r.fileName.isEmpty())
            dialog.selectFile(proposed.fileName());
        if (!(r.flags & cdlOFNOverwritePrompt))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A fixed default extension takes precedence; only a save dialog without one follows the
        // chosen filter.
        if (!r.defaultExt.isEmpty())
            dialog.setDefaultSuffix(withoutDot(r.defaultExt));
        else if (r.save)
            followFilterExtension(dialog, r.filter, filters);
        // The same dialog runs again after a refused file, so the user carries on from there until
        // a choice is accepted or the dialog is cancelled.
        while (answerOf(dialog) == QDialog::Accepted) {
            const QString path = dialog.selectedFiles().value(0);
            if (!(r.flags & cdlOFNNoReadOnlyReturn) || !readOnlyTarget(path)) {
                // Turns the selected filter back into an index from 1; a filter that is not in the
                // list leaves the requested index as it was.
                const auto chosen = std::find(filters.begin(), filters.end(), dialog.selectedNameFilter());
                return FileChoice{path, chosen == filters.end() ? r.filterIndex
                                                                : int(chosen - filters.begin()) + 1};
            }
            showOkBox(QMessageBox::Warning, r.title,
                      path + QStringLiteral("\nThis file is set read-only.\nTry again with a different "
                                            "file name."),
                      &dialog);
        }
        return std::nullopt;
    }

    // A name typed without an extension gets the extension of the filter entry chosen at the time.
    static void followFilterExtension(QFileDialog& dialog, const QString& filter,
                                      const std::vector<QString>& filters) {
        // The connection below outlives this call, so the lambda copies the filter and its list.
        // It refers to the dialog itself, which is also the context object, so the connection ends
        // with it.
        const auto follow = [&dialog, filter, filters](const QString& chosen) {
            const auto at = std::find(filters.begin(), filters.end(), chosen);
            dialog.setDefaultSuffix(
                at == filters.end() ? QString() : FilterExtension(filter, int(at - filters.begin()) + 1));
        };
        // The signal reports later changes only, so the filter selected at the start has to be
        // applied by hand.
        follow(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    }

    void ModalForm(Form& form) override {
        QPointer<Form> watched(&form);
        QEventLoop loop;
        // The wait ends when the form hides or is destroyed, whichever comes first; without the
        // second connection, a form deleted outright could leave the loop running.
        QObject::connect(&form, &Form::hidden, &loop, &QEventLoop::quit);
        QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
        // A form that is already hidden may never send the signal, and a quit before exec has no
        // effect, so the loop is not entered for it.
        if (watched && form.Visible()) {
            // In front of every other window of the program, with the focus, so that the user sees
            // what is asked and types into it.
            form.raise();
            form.activateWindow();
            loop.exec(QEventLoop::DialogExec);
        }
    }

    Menu* Popup(Menu& menu, Menu* defaultEntry) override {
        QMenu* popup = menu.Submenu();
        if (!popup)
            return nullptr;
        // The QMenu is reused from one popup to the next, so passing nullptr clears the bold entry
        // of an earlier call.
        popup->setDefaultAction(defaultEntry ? defaultEntry->Action() : nullptr);
        // exec gives nullptr when the user dismisses the menu, and Of passes that on as no choice.
        return Menu::Of(popup->exec(QCursor::pos()));
    }
};

std::function<void(const QString&)>& unansweredReporter() {
    static std::function<void(const QString&)> reporter;
    return reporter;
}

// Where no user can answer: every question is reported and answered as if the user had cancelled.
class Headless : public ModalHandler {
public:
    int Message(const QString& prompt, int style, const QString& title) override {
        unanswered(QStringLiteral("message box \"%1\": %2").arg(title, prompt));
        return CancelAnswerOf(style);
    }
    void SystemMessage(const QString& prompt, const QString& title) override {
        unanswered(QStringLiteral("system message box \"%1\": %2").arg(title, prompt));
    }
    QString Input(const QString& prompt, const QString& title, const QString&) override {
        unanswered(QStringLiteral("input box \"%1\": %2").arg(title, prompt));
        return QString();
    }
    std::optional<QString> File(const FileRequest& r) override {
        unanswered(QStringLiteral("%1 dialog \"%2\"").arg(r.save ? "save" : "open", r.title));
        return std::nullopt;
    }
    void ModalForm(Form& form) override {
        unanswered(QStringLiteral("modal window %1").arg(form.Name()));
        // Tries to close the form as its close box would; if Unload returns false the form is
        // hidden, so that it does not stay up with nobody to answer it.
        if (!form.Unload(vbFormControlMenu))
            form.Hide();
    }
    Menu* Popup(Menu& menu, Menu*) override {
        unanswered(QStringLiteral("popup menu %1").arg(menu.Name()));
        return nullptr;
    }

private:
    static void unanswered(const QString& question) {
        qWarning("Nobody answered the %s", qPrintable(question));
        // Without a reporter the warning is the only trace of the question.
        if (unansweredReporter())
            unansweredReporter()(question);
    }
};

ModalHandler*& installed() {
    // The handler is not owned: whoever installs one keeps it alive until it is replaced.
    static ModalHandler* handler = nullptr;
    return handler;
}

ModalHandler& programHandler() {
    static Headless headless;
    // Asked on each call and not stored, so the application object must exist before the first
    // question.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return headless;
    return ProgramDialogs();
}

// Slashes, backslashes and colons are not listed, so a full path passes the check in
// CommonDialog::show.
const QString InvalidNameCharacters = QStringLiteral("<>\"|*?");

} // namespace

ModalHandler& ProgramDialogs() {
    static QtModal real;
    return real;
}

std::vector<int> AnswersOf(int style) {
    // The order of each list is the order of the buttons and what the style's default index counts
    // along. An unknown group gives an empty list, which MsgBox treats as an error.
    switch (style & ButtonGroupMask) {
    case vbOKOnly:
        return {vbOK};
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {};
    }
}

int CancelAnswerOf(int style) {
    const std::vector<int> answers = AnswersOf(style);
    // Cancel comes before No: Yes/No/Cancel gives vbCancel and Yes/No gives vbNo. Groups with
    // neither give their first answer, vbAbort or vbOK.
    for (int preferred : {vbCancel, vbNo})
        if (std::count(answers.begin(), answers.end(), preferred))
            return preferred;
    return answers.empty() ? vbCancel : answers.front();
}

std::vector<QString> QtFilters(const QString& filter) {
    std::vector<QString> filters;
    const QStringList parts = filter.split('|');
    // The parts go in pairs of description and patterns; a last part without a partner is dropped,
    // and an empty filter gives no entries. Entry i of the result belongs to filter index i + 1.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = qtPatterns(parts[i + 1]);
        // Both values go in with one arg call, so a "%2" inside a description is kept as text.
        filters.push_back(QStringLiteral("%1 (%2)").arg(withoutOwnPatterns(parts[i], patterns), patterns));
    }
    return filters;
}

QString FilterExtension(const QString& filter, int index) {
    const QStringList parts = filter.split('|');
    // Index 2 gives part 3, the patterns of the second pair.
    const int at = 2 * index - 1;
    if (index < 1 || at >= parts.size())
        return QString();
    static const QRegularExpression plain(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    // Only the first pattern counts, so "*.doc;*.rtf" gives "doc". "*.*" and "*.tar.gz" do not fit
    // the expression and give no extension.
    const QRegularExpressionMatch m = plain.match(parts[at].split(';').value(0).trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

ModalHandler* SetModalHandler(ModalHandler* handler) {
    // Returns the handler installed before, so that a caller can put it back; nullptr restores the
    // program's own choice.
    return std::exchange(installed(), handler);
}

std::function<void()>& beforeModal() {
    static std::function<void()> hook;
    return hook;
}

ModalHandler& Modal() {
    // Whatever the program keeps in front (the splash) must not cover a question.
    if (beforeModal())
        beforeModal()();
    return installed() ? *installed() : programHandler();
}

void SetBeforeModal(std::function<void()> hook) {
    beforeModal() = std::move(hook);
}

void SetUnansweredReporter(std::function<void(const QString&)> reporter) {
    unansweredReporter() = std::move(reporter);
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    // Checked before Modal() is called, so a bad style neither runs the hook nor reaches a
    // handler.
    if (AnswersOf(style).empty())
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("Invalid procedure call or argument"));
    return Modal().Message(prompt, style, title);
}

void SystemMsgBox(const QString& prompt, const QString& title) {
    Modal().SystemMessage(prompt, title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return Modal().Input(prompt, title, defaultText);
}

QString CommonDialog::FileTitle() const {
    return QFileInfo(FileName).fileName();
}

void CommonDialog::ShowOpen() {
    show(false);
}
void CommonDialog::ShowSave() {
    show(true);
}

void CommonDialog::show(bool save) {
    // Control characters are refused as well; an empty name passes, since the loop has nothing to
    // look at.
    for (QChar c : FileName)
        if (InvalidNameCharacters.contains(c) || c.unicode() < 32)
            throw platform::Error(BadFileNameErrorNumber, QStringLiteral("Invalid filename"));
    const FileRequest request{save, DialogTitle, Filter, FilterIndex, InitDir, FileName, DefaultExt, Flags};
    const std::optional<FileChoice> chosen = Modal().ChooseFile(request);
    // On cancel FileName and FilterIndex keep their values, and CancelError decides whether the
    // caller gets an error or a plain return.
    if (!chosen) {
        if (CancelError)
            throw platform::Error(CancelErrorNumber, QStringLiteral("Cancel was selected."));
        return;
    }
    FileName = chosen->path;
    // Stored before the extension is worked out, because the filter the user ended on supplies it
    // when DefaultExt is empty.
    FilterIndex = chosen->filterIndex;
    QString ext = withoutDot(DefaultExt);
    if (ext.isEmpty() && save)
        ext = FilterExtension(Filter, FilterIndex);
    // "Letter" with "rtf" becomes "Letter.rtf", while "Letter.txt" stays. A name whose last dot is
    // followed by words with blanks gets the extension too.
    if (!ext.isEmpty() && !hasExtension(FileName))
        FileName += '.' + ext;
}

} // namespace ui
