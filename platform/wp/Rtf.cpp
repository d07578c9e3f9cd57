/*
 * Turns RTF source into Tokens and Tokens back into RTF source. ParseRtf checks the start and size
 * of the source, then Parser walks it once, keeping a stack of open groups and linking each part
 * to the innermost one; the root's parts end up in the caller's list. Bytes that need a code page
 * wait until another kind of part follows, so that they are decoded together and in their place.
 * WriteRtf hands the list to Writer, which recurses through the groups and puts a space where
 * plain text follows a control word.
 */
#include "platform/wp/Rtf.h"
#include "platform/wp/CodePage.h"
#include <algorithm>
#include <cassert>
#include <charconv>
#include <iterator>

namespace wp {

QByteArrayView Node::destination() const {
    if (kind != Kind::Group || children.empty())
        return {};
    // After a leading \* the name is the second child; the size check below covers a group that
    // holds \* alone, which gets an empty name.
    const size_t first = ignorable() ? 1 : 0;
    return first < children.size() && children[first].kind == Kind::Word
               ? QByteArrayView(children[first].name)
               : QByteArrayView();
}

bool Node::ignorable() const {
    return kind == Kind::Group && !children.empty() && children[0].kind == Kind::Symbol &&
           children[0].name.size() == 1 && children[0].name[0] == '*';
}

bool Tokens::ignorable(uint32_t group) const {
    const Token& g = list[group];
    return g.kind == Node::Kind::Group && g.first != Nil && list[g.first].kind == Node::Kind::Symbol &&
           name(g.first) == "*";
}

// The view points into `bytes`, which may move when a word, symbol or binary token is added, so
// use it before adding.
QByteArrayView Tokens::destination(uint32_t group) const {
    const Token& g = list[group];
    if (g.kind != Node::Kind::Group || g.first == Nil)
        return {};
    const uint32_t first = ignorable(group) ? list[g.first].next : g.first;
    return first != Nil && list[first].kind == Node::Kind::Word ? name(first) : QByteArrayView();
}

uint32_t Tokens::copy(const Tokens& from, uint32_t part) {
    // `t` and the views passed on refer to buffers of `from`, while the calls below grow this
    // object's; with one object for both, growth could move them away.
    assert(&from != this);
    const Token& t = from[part];
    switch (t.kind) {
    case Node::Kind::Group: {
        const uint32_t g = group();
        for (uint32_t c = from[part].first; c != Nil; c = from[c].next)
            append(g, copy(from, c));
        return g;
    }
    case Node::Kind::Text:
        return text(from.text(part));
    default:
        return named(t.kind, from.name(part), t.hasParam, t.param);
    }
}

namespace {

// Longer names are cut to this length, but readWord() still passes over all their letters, so the
// rest does not turn into text.
constexpr int MaxWordLength = 32;
constexpr int MaxFallback = 16;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
// Bytes that go into text as they are. A run stops at a backslash or brace, at control characters
// such as the tab, and at 0x80 and above, which needs the code page.
bool IsPlain(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '\\' && c != '{' && c != '}';
}

// What follows a backslash.
struct Control {
    // None is a control that gives nothing: a backslash at the end of the source, or \' without
    // two hex digits.
    enum Kind { None, Word, Symbol, Hex, Escaped } kind = None;
    QByteArrayView name; // a word's name, in the source
    bool hasParam = false;
    int32_t param = 0;
    char c = 0;
};

class Parser {
public:
    Parser(QByteArrayView source, Tokens& tokens) : s_(source), t_(tokens) {}

    // False when there is no opening brace or groups nest too deeply; the tokens may then hold a
    // partly read document. A source that ends with groups still open is accepted, and what
    // follows the root's closing brace is ignored.
    bool run(std::vector<uint32_t>& parts) {
        while (pos_ < s_.size() && s_[pos_] != '{')
            ++pos_;
        if (pos_ >= s_.size())
            return false;
        ++pos_;
        assert(t_.list.empty());
        t_.list.reserve(static_cast<size_t>(s_.size() / 4));
        t_.bytes.reserve(static_cast<size_t>(s_.size() / 2));
        t_.chars.reserve(static_cast<size_t>(s_.size() / 2));
        stack_.push_back(Frame{t_.group(), 1});
        while (pos_ < s_.size() && !done_)
            if (!step())
                return false;
        // A source without its last brace may leave bytes waiting. Decoding them can grow the
        // token list, so the reference to the root is taken only afterwards.
        flushBytes();
        // The root's parts are kept in order apart from the tokens.
        Token& root = t_[0];
        for (uint32_t c = root.first; c != Tokens::Nil; c = t_[c].next)
            parts.push_back(c);
        root.first = root.last = Tokens::Nil;
        return true;
    }

private:
    struct Frame {
        uint32_t group;
        int uc;
    };

    void add(uint32_t part) { t_.append(stack_.back().group, part); }

    bool step() {
        // run() steps only inside the source and before the root group closes; the root frame is
        // never popped, so every part has a group to go in.
        assert(pos_ < s_.size() && !done_ && !stack_.empty());
        const char c = s_[pos_];
        switch (c) {
        case '{': {
            flushBytes();
            ++pos_;
            // Nesting at the limit fails the whole read. The limit also bounds how deep
            // Writer::node() and Tokens::copy() recurse on a tree read here.
            if (stack_.size() >= static_cast<size_t>(MaxDepth))
                return false;
            const uint32_t g = t_.group();
            add(g);
            stack_.push_back(Frame{g, stack_.back().uc});
            return true;
        }
        case '}':
            flushBytes();
            ++pos_;
            close();
            return true;
        case '\\':
            ++pos_;
            handle(readControl());
            return true;
        case '\t':
            flushBytes();
            ++pos_;
            add(t_.word("tab"));
            return true;
        default:
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        // Not flushed yet: the next byte, raw or written as \'hh, may be the second half of a
        // double-byte character.
        if (u >= 0x80)
            pending_ += c;
        if (!IsPlain(c)) {
            ++pos_; // line ends and other control characters carry nothing
            return true;
        }
        flushBytes();
        const qsizetype start = pos_;
        while (pos_ < s_.size() && IsPlain(s_[pos_]))
            ++pos_;
        addPlain(s_.sliced(start, pos_ - start));
        return true;
    }

    // Closing the root only sets done_, which ends the loop in run(); an inner group drops its
    // frame, so that parts go to its parent again.
    void close() {
        if (stack_.size() == 1) {
            done_ = true;
            return;
        }
        stack_.pop_back();
    }

    // Called with pos_ just past the backslash. Leaves it after the control, including a word's
    // number and one delimiting space, but before the data of a \bin.
    Control readControl() {
        Control k;
        if (pos_ >= s_.size())
            return k;
        const char c = s_[pos_];
        if (IsLetter(c)) {
            readWord(k);
            return k;
        }
        ++pos_;
        if (c == '\'') {
            const int hi = pos_ < s_.size() ? HexValue(s_[pos_]) : -1;
            const int lo = pos_ + 1 < s_.size() ? HexValue(s_[pos_ + 1]) : -1;
            // Only the quote has been taken by now, so of \'zz the zz is read on as text.
            if (hi < 0 || lo < 0)
                return k;
            pos_ += 2;
            k.kind = Control::Hex;
            k.c = static_cast<char>(hi * 16 + lo);
        } else if (c == '\\' || c == '{' || c == '}') {
            k.kind = Control::Escaped;
            k.c = c;
        } else if (c == '\r' || c == '\n') {
            // Of a CR LF only the CR is taken here; step() then passes over the LF, so the pair
            // makes a single \par.
            k.kind = Control::Word;
            k.name = "par";
        } else {
            k.kind = Control::Symbol;
            k.c = c;
        }
        return k;
    }

    void readWord(Control& k) {
        k.kind = Control::Word;
        const qsizetype start = pos_;
        while (pos_ < s_.size() && IsLetter(s_[pos_]))
            ++pos_;
        k.name = s_.sliced(start, std::min<qsizetype>(pos_ - start, MaxWordLength));
        // A hyphen is a minus sign only before a digit: \b-x is the word b followed by the text
        // -x.
        const bool negative = pos_ + 1 < s_.size() && s_[pos_] == '-' && IsDigit(s_[pos_ + 1]);
        if (negative)
            ++pos_;
        if (pos_ < s_.size() && IsDigit(s_[pos_])) {
            int64_t value = 0;
            // Capping at 2^32 on each digit keeps the product within 64 bits however many digits
            // come. 99999999999 stops at 4294967296 and is then clamped to 2147483647.
            for (; pos_ < s_.size() && IsDigit(s_[pos_]); ++pos_)
                value = std::min<int64_t>(value * 10 + (s_[pos_] - '0'), int64_t(1) << 32);
            value = negative ? -value : value;
            k.hasParam = true;
            k.param = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        }
        if (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }

    void handle(const Control& k) {
        switch (k.kind) {
        case Control::None:
            return;
        case Control::Hex:
            // \'93\'fa in code page 932 is one character, so the bytes wait for flushBytes()
            // instead of being decoded one by one.
            pending_ += k.c;
            return;
        case Control::Escaped:
            flushBytes();
            addPlain(QByteArrayView(&k.c, 1));
            return;
        case Control::Symbol:
            flushBytes();
            add(t_.symbol(k.c));
            return;
        case Control::Word:
            flushBytes();
            word(k);
            return;
        }
    }

    // Whether the word may be one that reading acts on: most words are only kept, and looking them up
    // one by one cost more than the rest of reading them.
    static bool MayAct(QByteArrayView name) {
        // 7 is the length of ansicpg, the longest name act() knows. A word added to act() must
        // pass both this test and the one on its first letter, or it is only kept.
        if (name.isEmpty() || name.size() > 7)
            return false;
        const char first = name[0];
        return first == 'u' || first == 'b' || first == 'a' || first == 'm' || first == 'p';
    }

    void word(const Control& k) {
        if (MayAct(k.name) && act(k))
            return;
        add(k.hasParam ? t_.word(k.name, k.param) : t_.word(k.name));
    }

    // Acts on a word that reading interprets; true when it is used up rather than kept.
    bool act(const Control& k) {
        if (k.name == "u") {
            if (k.hasParam) {
                const int32_t v = k.param < 0 ? k.param + 65536 : k.param;
                if (v > 0 && v <= 0xFFFF)
                    addText(QString(QChar(static_cast<char16_t>(v))));
            }
            skipFallback(stack_.back().uc);
            return true;
        }
        if (k.name == "uc") {
            // Not kept: the writer puts its own one-character fallback after every \u.
            stack_.back().uc = std::clamp(k.hasParam ? k.param : 1, 0, MaxFallback);
            return true;
        }
        if (k.name == "bin") {
            // A length beyond the end takes what is left of the source, and a negative one takes
            // nothing. The data is not examined, so braces in it open or close no group.
            const qsizetype n = std::clamp<qsizetype>(k.hasParam ? k.param : 0, 0, s_.size() - pos_);
            add(t_.binary(s_.sliced(pos_, n)));
            pos_ += n;
            return true;
        }
        // The code page words are kept as well (false below), so the written source still names
        // its code page. handle() has flushed the earlier bytes, so a change affects only those
        // that follow.
        if (k.name == "ansicpg" && k.hasParam)
            codePage_ = k.param;
        else if (k.name == "mac")
            codePage_ = 10000;
        else if (k.name == "pc")
            codePage_ = 437;
        else if (k.name == "pca")
            codePage_ = 850;
        return false;
    }

    // The characters that stand in for a \u character in readers without Unicode.
    void skipFallback(int count) {
        assert(count >= 0 && count <= MaxFallback && "\\uc is clamped as it is read");
        while (count > 0 && pos_ < s_.size()) {
            const char c = s_[pos_];
            // A brace ends the fallback early and is left for step(), so that groups stay
            // balanced.
            if (c == '{' || c == '}')
                return;
            ++pos_;
            if (c == '\r' || c == '\n')
                continue;
            if (c == '\\') {
                const Control k = readControl();
                if (k.kind == Control::Word && k.name == "bin" && k.hasParam)
                    pos_ += std::clamp<qsizetype>(k.param, 0, s_.size() - pos_);
            }
            --count;
        }
    }

    // The text part that text read now continues: the group's last part when it is text (moved to the
    // end of the characters, should it not be there); else a new one.
    Token& openText() {
        // A text is one unbroken range, so it can grow only while it ends where `chars` ends.
        // Callers append the characters and raise the size themselves, and must add no token while
        // they hold the reference, as the list may move.
        const uint32_t last = t_[stack_.back().group].last;
        if (last != Tokens::Nil && t_.isText(last)) {
            Token& text = t_[last];
            if (text.at + text.size != t_.chars.size()) {
                const std::u16string moved = t_.chars.substr(text.at, text.size);
                text.at = static_cast<uint32_t>(t_.chars.size());
                t_.chars += moved;
            }
            return text;
        }
        const uint32_t text = t_.text(QStringView());
        add(text);
        return t_[text];
    }

    // Plain characters (printable ASCII): nothing to drop or decode.
    void addPlain(QByteArrayView plain) {
        Token& text = openText();
        const size_t at = t_.chars.size();
        t_.chars.resize(at + static_cast<size_t>(plain.size()));
        std::transform(plain.begin(), plain.end(), t_.chars.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
        text.size += static_cast<uint32_t>(plain.size());
    }

    void addText(QString text) {
        DropControls(text);
        // Checked before openText(), so that text made up of dropped characters leaves no empty
        // token behind.
        if (text.isEmpty())
            return;
        Token& part = openText();
        t_.chars.append(reinterpret_cast<const char16_t*>(text.constData()),
                        static_cast<size_t>(text.size()));
        part.size += static_cast<uint32_t>(text.size());
    }

    // Has to run before another part or other text is added, or the waiting bytes would land after
    // it.
    void flushBytes() {
        if (pending_.isEmpty())
            return;
        const QByteArray bytes = std::move(pending_);
        pending_.clear();
        addText(DecodeCodePage(bytes, codePage_));
    }

    QByteArrayView s_;
    Tokens& t_;
    qsizetype pos_ = 0;
    std::vector<Frame> stack_;
    QByteArray pending_; // \'hh bytes decoded together, so that double-byte code pages read right
    int codePage_ = 1252;
    bool done_ = false;
};

// Appends the source of a document. A letter merge writes every letter and the whole document, so the
// output is gathered in a buffer of its own and appended in blocks: appending a character at a time
// to the array cost more than walking the document.
class Writer {
public:
    Writer(const Tokens& tokens, QByteArray& out) : t_(tokens), out_(out) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void group(const std::vector<uint32_t>& parts) {
        put('{');
        delimit_ = false;
        for (const uint32_t c : parts)
            node(c);
        put('}');
        delimit_ = false;
    }

private:
    void node(uint32_t i) {
        const Token& n = t_[i];
        switch (n.kind) {
        case Node::Kind::Group:
            put('{');
            delimit_ = false;
            for (uint32_t c = n.first; c != Tokens::Nil; c = t_[c].next)
                node(c);
            put('}');
            delimit_ = false;
            return;
        case Node::Kind::Word: {
            put('\\');
            const QByteArrayView name = t_.name(i);
            put(name);
            if (n.hasParam)
                number(n.param);
            delimit_ = true;
            // The line break ends the word in place of a space, and step() passes over it on
            // reading.
            if (name == "par") {
                put("\r\n");
                delimit_ = false;
            }
            return;
        }
        case Node::Kind::Symbol:
            put('\\');
            put(t_.name(i));
            delimit_ = false;
            return;
        case Node::Kind::Text:
            text(t_.text(i));
            return;
        case Node::Kind::Binary:
            put("\\bin");
            // The length is that of the data held, not `param`. readWord() takes the one space
            // after it, so the data begins exactly at its first byte.
            number(static_cast<int64_t>(n.size));
            put(' ');
            put(t_.name(i));
            delimit_ = false;
            return;
        }
    }

    static constexpr qsizetype Size = 8192;

    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }
    // Room for n more bytes in the buffer.
    void room(qsizetype n) {
        // Callers ask for at most Size / 2 bytes, so a flush makes enough room.
        if (used_ + n > Size)
            flush();
    }
    void put(char c) {
        room(1);
        buffer_[used_++] = c;
    }
    void put(QByteArrayView bytes) {
        if (bytes.size() > Size / 2) { // binary data goes as it is
            // The buffered bytes come earlier in the document, so they go out first.
            flush();
            out_.append(bytes);
            return;
        }
        room(bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer_ + used_);
        used_ += bytes.size();
    }

    void number(int64_t value) {
        // A 64-bit number takes at most 20 characters with its sign, so to_chars() has enough
        // room.
        room(24);
        used_ = std::to_chars(buffer_ + used_, buffer_ + Size, value).ptr - buffer_;
    }

    static bool Plain(char16_t u) { return u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}'; }

    void text(QStringView text) {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
        const char16_t* const end = p + text.size();
        while (p < end) {
            if (Plain(*p)) {
                // Without the space, \b before the text "old" would read back as \bold, digits
                // would become its parameter, and a space that begins the text would be swallowed.
                if (delimit_)
                    put(' ');
                delimit_ = false;
                p = plainRun(p, end);
                continue;
            }
            special(*p++);
        }
    }

    // Copies the plain characters from p on; returns where they end.
    const char16_t* plainRun(const char16_t* p, const char16_t* end) {
        while (p < end && Plain(*p)) {
            // Room is checked once for up to 256 characters, where the inner loop stops, rather
            // than for each one.
            room(256);
            for (const char* const stop = buffer_ + used_ + 256;
                 p < end && buffer_ + used_ < stop && Plain(*p); ++p)
                buffer_[used_++] = static_cast<char>(*p);
        }
        return p;
    }

    // Characters below 0x20 other than the tab match no branch: nothing is written and delimit_
    // stays as it was.
    void special(char16_t u) {
        if (u == '\t') {
            put("\\tab");
            delimit_ = true;
        } else if (u == '\\' || u == '{' || u == '}') {
            if (delimit_)
                put(' ');
            delimit_ = false;
            put('\\');
            put(static_cast<char>(u));
        } else if (u >= 0x7F) {
            put("\\u");
            number(static_cast<int16_t>(u));
            put('?');
            delimit_ = false;
        }
    }

    const Tokens& t_;
    QByteArray& out_;
    char buffer_[Size];
    qsizetype used_ = 0;
    bool delimit_ = false;
};

} // namespace

bool LooksLikeRtf(QByteArrayView source) {
    qsizetype i = 0;
    while (i < source.size() &&
           (source[i] == ' ' || source[i] == '\r' || source[i] == '\n' || source[i] == '\t'))
        ++i;
    // For a source of blanks alone the slice is empty, and the answer is false.
    return source.sliced(i).startsWith("{\\rtf");
}

bool ParseRtf(QByteArrayView source, Tokens& tokens, std::vector<uint32_t>& parts) {
    // A token's numbers and offsets are 32 bits; reading makes at most three name bytes (a tab becomes
    // \tab) and one token or character for each byte of the source.
    if (!LooksLikeRtf(source) || static_cast<uint64_t>(source.size()) >= Tokens::Nil / 4)
        return false;
    return Parser(source, tokens).run(parts);
}

QByteArray WriteRtf(const Tokens& tokens, const std::vector<uint32_t>& parts) {
    QByteArray out;
    {
        // The inner scope ends the Writer, whose destructor flushes the last block, before `out`
        // is returned.
        Writer writer(tokens, out);
        writer.group(parts);
    }
    return out;
}

} // namespace wp
