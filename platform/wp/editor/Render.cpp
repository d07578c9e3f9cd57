/*
 * Draws a document's RTF tree into a QTextDocument and returns the width of a line in twips. The
 * font, colour and style tables are read from the root first, because the walk that follows looks
 * numbers up in them. The walk goes through the tree in order with a single cursor, carrying the
 * formatting in force; a control word either changes that formatting or inserts something.
 * Pictures and objects appear as a placeholder.
 */
#include "platform/wp/editor/Render.h"
#include <QColor>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLength>
#include <algorithm>

namespace wp {
namespace {

// An inch is 1440 twips, so this shows it as 96 pixels.
constexpr double TwipsPerPixel = 15.0;
// A letter page when the document names none: 8.5 inches wide with margins of 1.25 inches.
constexpr int PageWidth = 12240;
constexpr int PageMargin = 1800;

// The formatting in force at one point of the walk. Each group that is entered works on its own
// copy, so what it changes ends with it.
struct State {
    QTextCharFormat chr;
    QTextBlockFormat par;
};

class Renderer {
public:
    // The fonts must be read before plain_ is set up, as plain_ takes its family from the font
    // that \deff names, or Arial when the table lacks that number.
    Renderer(const Node& root, QTextDocument& view) : cursor_(&view) {
        readFonts(root);
        readColors(root);
        readStyles(root);
        deff_ = 0;
        for (const Node& c : root.children)
            if (c.isWord("deff") && c.hasParam)
                deff_ = c.param;
        plain_.setFontFamilies({fonts_.value(deff_, QStringLiteral("Arial"))});
        plain_.setFontPointSize(12);
    }

    void run(const Node& root) {
        State state{plain_, {}};
        walk(root.children, state);
    }

private:
    // Takes the number from \f and the name from the entry's direct text, so text in a nested
    // group stays out of the name: {\f0\fswiss Arial;} gives 0 and "Arial". An entry without a
    // number is dropped.
    void readFonts(const Node& root) {
        for (const Node& table : root.children) {
            if (!table.isGroup() || table.destination() != "fonttbl")
                continue;
            for (const Node& entry : table.children) {
                int number = -1;
                QString name;
                for (const Node& c : entry.children) {
                    if (c.isWord("f") && c.hasParam)
                        number = c.param;
                    if (c.isText())
                        name += c.text;
                }
                name = name.trimmed();
                if (name.endsWith(';'))
                    name.chop(1);
                if (number >= 0)
                    fonts_.insert(number, name.trimmed());
            }
        }
    }

    // Each style's own formatting words, applied where a paragraph or run names the style.
    void readStyles(const Node& root) {
        for (const Node& table : root.children) {
            if (!table.isGroup() || table.destination() != "stylesheet")
                continue;
            for (const Node& entry : table.children) {
                // An entry that carries no number is kept as style 0.
                int number = 0;
                std::vector<Node> words;
                for (const Node& c : entry.children) {
                    if ((c.isWord("s") || c.isWord("cs")) && c.hasParam)
                        number = c.param;
                    else if (c.kind == Node::Kind::Word)
                        words.push_back(c);
                }
                if (entry.isGroup())
                    styles_.insert(number, words);
            }
        }
    }

    // A semicolon closes each colour, so {\colortbl;\red255\green0\blue0;} gives entry 0 as an
    // invalid colour, meaning the default text colour, and entry 1 as red. Empty entries must be
    // stored too, or every later \cf number would point to the wrong colour.
    void readColors(const Node& root) {
        for (const Node& table : root.children) {
            if (!table.isGroup() || table.destination() != "colortbl")
                continue;
            int rgb[3] = {-1, -1, -1};
            for (const Node& c : table.children) {
                if (c.isWord("red") || c.isWord("green") || c.isWord("blue"))
                    rgb[c.name == "red" ? 0 : c.name == "green" ? 1 : 2] = std::clamp(c.param, 0, 255);
                for (qsizetype k = 0; c.isText() && k < c.text.count(';'); ++k) {
                    colors_.push_back(rgb[0] < 0 ? QColor()
                                                 : QColor(rgb[0], std::max(rgb[1], 0), std::max(rgb[2], 0)));
                    rgb[0] = rgb[1] = rgb[2] = -1;
                }
            }
        }
    }

    void walk(const std::vector<Node>& parts, State& state) {
        for (const Node& n : parts) {
            switch (n.kind) {
            case Node::Kind::Group: {
                const QByteArrayView d = n.destination();
                // The group is not entered, so the picture's data never shows up as text.
                if (d == "pict" || d == "shppict" || d == "object" || d == "shp") {
                    cursor_.insertText(PicturePlaceholder(), state.chr);
                } else if (!HiddenFromReader(n)) {
                    State inner = state;
                    walk(n.children, inner);
                    // A paragraph word inside the group has already changed the block under the
                    // cursor. In {\qc Title\par}Body the new block starts out centred; this gives
                    // Body the outer alignment again.
                    cursor_.setBlockFormat(state.par);
                }
                break;
            }
            case Node::Kind::Text:
                cursor_.insertText(n.text, state.chr);
                break;
            case Node::Kind::Word:
                word(n, state);
                break;
            case Node::Kind::Symbol:
                if (n.name == "~")
                    cursor_.insertText(QString(QChar(0x00A0)), state.chr);
                break;
            case Node::Kind::Binary:
                break;
            }
        }
    }

    // The limit keeps an extreme number in the source to about 1333 pixels either way; negative
    // values stay possible for hanging indents, so -360 gives -24.
    static double Pixels(int twips) { return std::clamp(twips, -20000, 20000) / TwipsPerPixel; }

    void word(const Node& w, State& s) {
        // A word without a number counts as switched on: \b is 1, \b0 is 0.
        const int p = w.hasParam ? w.param : 1;
        const QByteArray& n = w.name;
        if (n == "par" || n == "row") {
            cursor_.insertBlock(s.par, s.chr);
        } else if (n == "page") {
            // The rule gets a block of its own with no other formatting; the second block resumes
            // the current paragraph format for the text after the break.
            QTextBlockFormat rule;
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                             QTextLength(QTextLength::PercentageLength, 100));
            cursor_.insertBlock(rule);
            cursor_.insertBlock(s.par, s.chr);
        } else if (n == "line") {
            cursor_.insertText(QString(QChar::LineSeparator), s.chr);
        } else if (n == "pard") {
            s.par = QTextBlockFormat();
        } else if (n == "plain") {
            s.chr = plain_;
        } else if ((n == "s" || n == "cs") && !applyingStyle_) {
            // The style's words come back through this method on top of the current formatting.
            // The flag keeps a style word among them from applying a style again, which could
            // recurse without end.
            applyingStyle_ = true;
            for (const Node& styleWord : styles_.value(p))
                word(styleWord, s);
            applyingStyle_ = false;
        } else if (!characterWord(n, p, s.chr)) {
            if (paragraphWord(n, p, s.par))
                cursor_.setBlockFormat(s.par);
            else if (const QString t = WordText(w); !t.isEmpty())
                cursor_.insertText(t, s.chr);
        }
    }

    // Returns false for a word it does not know, so that word() can try it as a paragraph word and
    // then as text. \fs counts half points: \fs24 is 12 points.
    bool characterWord(const QByteArray& n, int p, QTextCharFormat& c) const {
        if (n == "b")
            c.setFontWeight(p ? QFont::Bold : QFont::Normal);
        else if (n == "i")
            c.setFontItalic(p != 0);
        else if (n == "ul")
            c.setFontUnderline(p != 0);
        else if (n == "ulnone")
            c.setFontUnderline(false);
        else if (n == "strike")
            c.setFontStrikeOut(p != 0);
        else if (n == "fs")
            c.setFontPointSize(std::clamp(p, 2, 3276) / 2.0);
        else if (n == "f")
            c.setFontFamilies({fonts_.value(p, fonts_.value(deff_, QStringLiteral("Arial")))});
        else if (n == "cf")
            c.setForeground(p >= 0 && p < int(colors_.size()) && colors_[p].isValid() ? QBrush(colors_[p])
                                                                                      : QBrush());
        else
            return false;
        return true;
    }

    static bool paragraphWord(const QByteArray& n, int p, QTextBlockFormat& b) {
        if (n == "ql" || n == "qr" || n == "qc" || n == "qj")
            b.setAlignment(n == "ql"   ? Qt::AlignLeft
                           : n == "qr" ? Qt::AlignRight
                           : n == "qc" ? Qt::AlignHCenter
                                       : Qt::AlignJustify);
        else if (n == "li")
            b.setLeftMargin(Pixels(p));
        else if (n == "ri")
            b.setRightMargin(Pixels(p));
        else if (n == "fi")
            b.setTextIndent(Pixels(p));
        else if (n == "sb")
            b.setTopMargin(Pixels(p));
        else if (n == "sa")
            b.setBottomMargin(Pixels(p));
        else
            return false;
        return true;
    }

    QTextCursor cursor_;
    QHash<int, std::vector<Node>> styles_;
    bool applyingStyle_ = false;
    QHash<int, QString> fonts_;
    std::vector<QColor> colors_;
    QTextCharFormat plain_;
    int deff_ = 0;
};

} // namespace

QString PicturePlaceholder() {
    return QStringLiteral("[Picture]");
}

int Render(const Document& document, QTextDocument& view) {
    view.clear();
    const Node* root = document.Root();
    if (!root)
        return PageWidth - 2 * PageMargin;
    Renderer renderer(*root, view);
    renderer.run(*root);
    int page[] = {PageWidth, PageMargin, PageMargin};
    const char* words[] = {"paperw", "margl", "margr"};
    for (const Node& c : root->children)
        for (int k = 0; k < 3; ++k)
            if (c.isWord(words[k]) && c.hasParam)
                page[k] = std::clamp(c.param, 0, 31680);
    // With \paperw11906 and both margins 1440 this gives 9026 twips. Margins that use up the page
    // still leave half an inch, so the width never reaches zero or below.
    return std::max(page[0] - page[1] - page[2], 720);
}

} // namespace wp
