#include "platform/wp/Rtf.h"
#include "platform/wp/CodePage.h"
#include <algorithm>

namespace wp {

QByteArray Node::destination() const {
    if (kind != Kind::Group || children.empty())
        return {};
    const size_t first = ignorable() ? 1 : 0;
    return first < children.size() && children[first].kind == Kind::Word ? children[first].name
                                                                         : QByteArray();
}

bool Node::ignorable() const {
    return kind == Kind::Group && !children.empty() && children[0].kind == Kind::Symbol &&
           children[0].name == "*";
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
        stack_.push_back(Frame{Node::Group(), 1});
        while (pos_ < s_.size() && !done_)
            if (!step())
                return std::nullopt;
        flushBytes();
        while (stack_.size() > 1)
            close();
        return std::move(stack_.front().group);
    }

private:
    struct Frame {
        Node group;
        int uc;
    };

    Node& top() { return stack_.back().group; }

    bool step() {
        const char c = s_[pos_];
        switch (c) {
        case '{':
            flushBytes();
            ++pos_;
            if (stack_.size() >= static_cast<size_t>(MaxDepth))
                return false;
            stack_.push_back(Frame{Node::Group(), stack_.back().uc});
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
            top().children.push_back(Node::Word("tab"));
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
        Node group = std::move(stack_.back().group);
        stack_.pop_back();
        top().children.push_back(std::move(group));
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
        k.name = s_.sliced(start, std::min<qsizetype>(pos_ - start, MaxWordLength)).toByteArray();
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

    void handle(const Control& k) {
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
            top().children.push_back(Node::Symbol(k.c));
            return;
        case Control::Word:
            flushBytes();
            word(k);
            return;
        }
    }

    void word(const Control& k) {
        if (k.name == "u") {
            if (k.hasParam) {
                const int32_t v = k.param < 0 ? k.param + 65536 : k.param;
                if (v > 0 && v <= 0xFFFF)
                    addText(QString(QChar(static_cast<char16_t>(v))));
            }
            skipFallback(stack_.back().uc);
            return;
        }
        if (k.name == "uc") {
            // Not kept: the writer puts its own one-character fallback after every \u.
            stack_.back().uc = std::clamp(k.hasParam ? k.param : 1, 0, MaxFallback);
            return;
        }
        if (k.name == "bin") {
            const qsizetype n = std::clamp<qsizetype>(k.hasParam ? k.param : 0, 0, s_.size() - pos_);
            Node data{
                Node::Kind::Binary, true, static_cast<int32_t>(n), s_.sliced(pos_, n).toByteArray(), {}, {}};
            pos_ += n;
            top().children.push_back(std::move(data));
            return;
        }
        if (k.name == "ansicpg" && k.hasParam)
            codePage_ = k.param;
        else if (k.name == "mac")
            codePage_ = 10000;
        else if (k.name == "pc")
            codePage_ = 437;
        else if (k.name == "pca")
            codePage_ = 850;
        top().children.push_back(k.hasParam ? Node::Word(k.name, k.param) : Node::Word(k.name));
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
        auto& children = top().children;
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

void WriteText(const QString& text, QByteArray& out, bool& delimit) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\t') {
            out += "\\tab";
            delimit = true;
        } else if (u >= 0x20 && u < 0x7F) {
            if (delimit)
                out += ' ';
            delimit = false;
            if (u == '\\' || u == '{' || u == '}')
                out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x7F) {
            out += "\\u";
            out += QByteArray::number(static_cast<int16_t>(u));
            out += '?';
            delimit = false;
        }
    }
}

void Write(const Node& n, QByteArray& out, bool& delimit) {
    switch (n.kind) {
    case Node::Kind::Group:
        out += '{';
        delimit = false;
        for (const Node& c : n.children)
            Write(c, out, delimit);
        out += '}';
        delimit = false;
        return;
    case Node::Kind::Word:
        out += '\\';
        out += n.name;
        if (n.hasParam)
            out += QByteArray::number(n.param);
        delimit = true;
        if (n.name == "par") {
            out += "\r\n";
            delimit = false;
        }
        return;
    case Node::Kind::Symbol:
        out += '\\';
        out += n.name;
        delimit = false;
        return;
    case Node::Kind::Text:
        WriteText(n.text, out, delimit);
        return;
    case Node::Kind::Binary:
        out += "\\bin";
        out += QByteArray::number(n.name.size());
        out += ' ';
        out += n.name;
        delimit = false;
        return;
    }
}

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
    bool delimit = false;
    Write(node, out, delimit);
    return out;
}

} // namespace wp
