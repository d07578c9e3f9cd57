#include "platform/wp/Rtf.h"
#include "platform/wp/CodePage.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wp {

QByteArray InternWord(QByteArrayView word) {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    // Words are at most a few dozen letters, and only so many are kept, whatever a document holds.
    constexpr size_t MaxWords = 4096;
    thread_local std::unordered_map<std::string, QByteArray, Hash, std::equal_to<>> words;
    // The words met last, by a cheap hash of their ends, spare most look-ups of the table.
    thread_local std::array<QByteArray, 256> recent;
    const size_t n = static_cast<size_t>(word.size());
    QByteArray& slot =
        recent[n == 0 ? 0
                      : (n * 31 + static_cast<uchar>(word[0]) * 7 + static_cast<uchar>(word[n - 1])) & 255];
    if (slot == word)
        return slot;
    const std::string_view key(word.data(), n);
    if (const auto it = words.find(key); it != words.end())
        return slot = it->second;
    QByteArray name = word.toByteArray();
    if (words.size() < MaxWords)
        words.emplace(std::string(key), name);
    return slot = name;
}

QByteArrayView Node::destination() const {
    if (kind != Kind::Group || children.empty())
        return {};
    const size_t first = ignorable() ? 1 : 0;
    return first < children.size() && children[first].kind == Kind::Word
               ? QByteArrayView(children[first].name)
               : QByteArrayView();
}

bool Node::ignorable() const {
    return kind == Kind::Group && !children.empty() && children[0].kind == Kind::Symbol &&
           children[0].name.size() == 1 && children[0].name[0] == '*';
}

namespace {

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
bool IsPlain(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '\\' && c != '{' && c != '}';
}

// What follows a backslash.
struct Control {
    enum Kind { None, Word, Symbol, Hex, Escaped } kind = None;
    QByteArray name;
    bool hasParam = false;
    int32_t param = 0;
    char c = 0;
};

class Parser {
public:
    explicit Parser(QByteArrayView source) : s_(source) {}

    std::optional<Node> run() {
        while (pos_ < s_.size() && s_[pos_] != '{')
            ++pos_;
        if (pos_ >= s_.size())
            return std::nullopt;
        ++pos_;
        open(1);
        while (pos_ < s_.size() && !done_)
            if (!step())
                return std::nullopt;
        flushBytes();
        while (stack_.size() > 1)
            close();
        return finish();
    }

private:
    struct Frame {
        std::vector<Node> parts;
        int uc;
    };

    std::vector<Node>& top() { return stack_.back().parts; }

    // Parts are gathered in vectors kept from group to group (and document to document), and each
    // group gets a vector of its own size once it closes: growing every group's vector from nothing
    // was a good part of reading.
    static std::vector<std::vector<Node>>& Spare() {
        thread_local std::vector<std::vector<Node>> spare;
        return spare;
    }

    void open(int uc) {
        std::vector<Node> parts;
        if (!Spare().empty()) {
            parts = std::move(Spare().back());
            Spare().pop_back();
        }
        stack_.push_back(Frame{std::move(parts), uc});
    }

    // The innermost group, closed.
    Node finish() {
        std::vector<Node>& parts = stack_.back().parts;
        Node group = Node::Group();
        group.children.reserve(parts.size());
        std::move(parts.begin(), parts.end(), std::back_inserter(group.children));
        parts.clear();
        constexpr size_t MaxKeptParts = 1024; // a long document's vectors are not held on to
        if (parts.capacity() <= MaxKeptParts && Spare().size() < static_cast<size_t>(MaxDepth))
            Spare().push_back(std::move(parts));
        stack_.pop_back();
        return group;
    }

    bool step() {
        const char c = s_[pos_];
        switch (c) {
        case '{':
            flushBytes();
            ++pos_;
            if (stack_.size() >= static_cast<size_t>(MaxDepth))
                return false;
            open(stack_.back().uc);
            return true;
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
            top().push_back(Node::Word("tab"));
            return true;
        default:
            break;
        }
        const auto u = static_cast<unsigned char>(c);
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
        addText(QString::fromLatin1(s_.sliced(start, pos_ - start)));
        return true;
    }

    void close() {
        if (stack_.size() == 1) {
            done_ = true;
            return;
        }
        Node group = finish();
        top().push_back(std::move(group));
    }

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
            if (hi < 0 || lo < 0)
                return k;
            pos_ += 2;
            k.kind = Control::Hex;
            k.c = static_cast<char>(hi * 16 + lo);
        } else if (c == '\\' || c == '{' || c == '}') {
            k.kind = Control::Escaped;
            k.c = c;
        } else if (c == '\r' || c == '\n') {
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
        k.name = InternWord(s_.sliced(start, std::min<qsizetype>(pos_ - start, MaxWordLength)));
        const bool negative = pos_ + 1 < s_.size() && s_[pos_] == '-' && IsDigit(s_[pos_ + 1]);
        if (negative)
            ++pos_;
        if (pos_ < s_.size() && IsDigit(s_[pos_])) {
            int64_t value = 0;
            for (; pos_ < s_.size() && IsDigit(s_[pos_]); ++pos_)
                value = std::min<int64_t>(value * 10 + (s_[pos_] - '0'), int64_t(1) << 32);
            value = negative ? -value : value;
            k.hasParam = true;
            k.param = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        }
        if (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }

    void handle(Control k) {
        switch (k.kind) {
        case Control::None:
            return;
        case Control::Hex:
            pending_ += k.c;
            return;
        case Control::Escaped:
            flushBytes();
            addText(QString(QChar::fromLatin1(k.c)));
            return;
        case Control::Symbol:
            flushBytes();
            top().push_back(Node::Symbol(k.c));
            return;
        case Control::Word:
            flushBytes();
            word(std::move(k));
            return;
        }
    }

    // Whether the word may be one that reading acts on: most words are only kept, and looking them up
    // one by one cost more than the rest of reading them.
    static bool MayAct(const QByteArray& name) {
        if (name.isEmpty() || name.size() > 7)
            return false;
        const char first = name[0];
        return first == 'u' || first == 'b' || first == 'a' || first == 'm' || first == 'p';
    }

    void word(Control k) {
        if (MayAct(k.name) && act(k))
            return;
        top().push_back(
            Node{Node::Kind::Word, k.hasParam, k.hasParam ? k.param : 0, std::move(k.name), {}, {}});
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
            const qsizetype n = std::clamp<qsizetype>(k.hasParam ? k.param : 0, 0, s_.size() - pos_);
            Node data{
                Node::Kind::Binary, true, static_cast<int32_t>(n), s_.sliced(pos_, n).toByteArray(), {}, {}};
            pos_ += n;
            top().push_back(std::move(data));
            return true;
        }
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
        while (count > 0 && pos_ < s_.size()) {
            const char c = s_[pos_];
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

    void addText(QString text) {
        DropControls(text);
        if (text.isEmpty())
            return;
        auto& children = top();
        if (!children.empty() && children.back().isText())
            children.back().text += text;
        else
            children.push_back(Node::Text(text));
    }

    void flushBytes() {
        if (pending_.isEmpty())
            return;
        const QByteArray bytes = std::move(pending_);
        pending_.clear();
        addText(DecodeCodePage(bytes, codePage_));
    }

    QByteArrayView s_;
    qsizetype pos_ = 0;
    std::vector<Frame> stack_;
    QByteArray pending_; // \'hh bytes decoded together, so that double-byte code pages read right
    int codePage_ = 1252;
    bool done_ = false;
};

// Appends the source of a tree. A letter merge writes every letter and the whole document, so the
// output is gathered in a buffer of its own and appended in blocks: appending a character at a time
// to the array cost more than walking the tree.
class Writer {
public:
    explicit Writer(QByteArray& out) : out_(out) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void node(const Node& n) {
        switch (n.kind) {
        case Node::Kind::Group:
            put('{');
            delimit_ = false;
            for (const Node& c : n.children)
                node(c);
            put('}');
            delimit_ = false;
            return;
        case Node::Kind::Word:
            put('\\');
            put(n.name);
            if (n.hasParam)
                number(n.param);
            delimit_ = true;
            if (n.name.size() == 3 && n.name == "par") {
                put("\r\n");
                delimit_ = false;
            }
            return;
        case Node::Kind::Symbol:
            put('\\');
            put(n.name);
            delimit_ = false;
            return;
        case Node::Kind::Text:
            text(n.text);
            return;
        case Node::Kind::Binary:
            put("\\bin");
            number(static_cast<int64_t>(n.name.size()));
            put(' ');
            put(n.name);
            delimit_ = false;
            return;
        }
    }

private:
    static constexpr qsizetype Size = 8192;

    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }
    // Room for n more bytes in the buffer.
    void room(qsizetype n) {
        if (used_ + n > Size)
            flush();
    }
    void put(char c) {
        room(1);
        buffer_[used_++] = c;
    }
    void put(QByteArrayView bytes) {
        if (bytes.size() > Size / 2) { // binary data goes as it is
            flush();
            out_.append(bytes);
            return;
        }
        room(bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer_ + used_);
        used_ += bytes.size();
    }

    void number(int64_t value) {
        room(24);
        used_ = std::to_chars(buffer_ + used_, buffer_ + Size, value).ptr - buffer_;
    }

    static bool Plain(char16_t u) { return u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}'; }

    void text(const QString& text) {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* const end = p + text.size();
        while (p < end) {
            if (Plain(*p)) {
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
            room(256);
            for (const char* const stop = buffer_ + used_ + 256;
                 p < end && buffer_ + used_ < stop && Plain(*p); ++p)
                buffer_[used_++] = static_cast<char>(*p);
        }
        return p;
    }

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
    return source.sliced(i).startsWith("{\\rtf");
}

std::optional<Node> ParseRtf(QByteArrayView source) {
    if (!LooksLikeRtf(source))
        return std::nullopt;
    return Parser(source).run();
}

QByteArray WriteRtf(const Node& node) {
    QByteArray out;
    {
        Writer writer(out);
        writer.node(node);
    }
    return out;
}

} // namespace wp
