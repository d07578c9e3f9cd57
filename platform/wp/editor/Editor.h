#pragma once
// The word-processing editor control: holds a document, shows it formatted (a page break as a rule
// across the page, a field as its result, a picture as a placeholder) and takes the user's typing at
// its caret unless it is read-only. Read-only stops the user only: the program still loads, merges and
// inserts. The library functions below act on it as the letter windows expect.
#include "platform/ui/Control.h"
#include "platform/wp/Document.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextEdit;
class QTextDocument;

namespace wp {

constexpr int RichTextFormat = 3;   // output format of every save
constexpr int PlainTextFormat = 1;  // saves the text only
constexpr int CaretToEnd = 613;     // command: the caret goes to the end of the document
constexpr int RepaintCommand = 612; // command: nothing more than a repaint
// Larger files are no letters: they are refused rather than read into memory.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

class Editor : public ui::Control {
public:
    explicit Editor(QWidget* parent);

    // Document text: the RTF source. Setting "" empties the editor; setting a file's raw content
    // loads it as a template is read (plain text as text; binary content leaves the editor empty).
    QByteArray Text() const;
    void SetText(const QByteArray& text);
    int OutputFormat() const { return outputFormat_; }
    void SetOutputFormat(int format) { outputFormat_ = format; }
    // Commands: CaretToEnd; every other command only repaints.
    void SetCommand(int command);
    // Setting a path loads that file (as ReadTerFile); a file that cannot be read empties the editor.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& path);
    // A flag the template viewer sets; the editor keeps it and does nothing more with it.
    bool Member9() const { return member9_; }
    void SetMember9(bool value) { member9_ = value; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Margins around the shown page, in twips (left, right, top, bottom).
    struct Margins {
        int left = 0, right = 0, top = 0, bottom = 0;
        bool operator==(const Margins&) const = default;
    };
    const Margins& PageMargins() const { return margins_; }
    void SetPageMargins(const Margins& margins);

    // Changes made through document() are followed by changed().
    Document& document() { return document_; }
    const Document& document() const { return document_; }
    // Replaces the document; the caret goes to the start of its body. A copy reuses the storage of the
    // document it replaces: a merge copies the same template into the same editor for every letter.
    void setDocument(const Document& document);
    void setDocument(Document&& document);
    // Tells the editor its document changed; it is shown again when it is on screen.
    void changed();
    // Brings what is shown up to date with the document, when the editor is on screen.
    void repaint();
    // What the editor shows, brought up to date first.
    const QTextDocument& Display();
    QTextEdit* edit() const;

protected:
    bool keyAfterEvents(QObject* part, QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void render();
    void applyMargins();

    Document document_;
    mutable std::optional<QByteArray> text_; // the RTF source, kept until the document changes
    QString fileName_;
    Margins margins_;
    int outputFormat_ = RichTextFormat;
    bool member9_ = false;
    bool readOnly_ = false;
    bool stale_ = true;
    bool fromTop_ = true; // a new document shows from its start, not from where the rendering ended
};

// The library functions. The ones with a result give 0 for failure.
int ReadTerFile(Editor& editor, const QString& path);
// Each field named in `names` takes the value at the same position; 0 when the lists differ in length.
int TerMergeFields(Editor& editor, const QStringList& names, const QStringList& values, bool repaint);
// Writes the document in the editor's output format, replacing the file only once it is complete.
int SaveTerFile(Editor& editor, const QString& path);
void TerPageBreak(Editor& editor, bool repaint);
// The caret position, as TerInsertRtfFile takes it.
void GetTerCursorPos(Editor& editor, long& part, long& offset);
int TerInsertRtfFile(Editor& editor, const QString& path, long part, long offset, bool repaint);
void TerCommand(Editor& editor, int command);
// Margins in twips: left, right, top, bottom; -1 keeps a margin as it is; any other negative value
// fails and changes nothing.
int TerSetMargin(Editor& editor, int left, int right, int top, int bottom, bool repaint);
void TerRepaint(Editor& editor, bool repaint);
void TerRewrap(Editor& editor);
void TerSetReadOnly(Editor& editor, bool readOnly);

// How a binary word-processor file becomes RTF before it is read: the converter writes RTF for the file
// and returns its content, or nothing when it cannot. The default one runs LibreOffice when installed.
using Converter = std::function<std::optional<QByteArray>(const QString& path)>;
void SetConverter(Converter converter); // an empty function restores the default one
std::optional<QByteArray> ConvertToRtf(const QString& path);
// How long the default converter may take, in milliseconds (-1: no limit); 60000 unless set. Returns the
// limit it replaces.
int SetConversionTimeout(int ms);

} // namespace wp
