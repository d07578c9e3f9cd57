#pragma once
// The records of a delimited text file, read from the file a piece at a time rather than whole: a
// reading pass over the file keeps only the record it is on, and a block of records read again from a
// known place keeps just that block.
//
// A file is read in its code units: bytes for ASCII, UTF-8 and the Western Windows code page (the
// separators, quotes and line breaks are the same bytes in all three), 16- or 32-bit units for UTF-16
// and UTF-32 after their byte-order mark. A value is decoded to text only when it is asked for.
#include "platform/sources/Readers.h"
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace sources::detail::text {

// How a file's text is written.
enum class Form { Ascii, Utf8, CodePage, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// Bytes per code unit.
int UnitBytes(Form form);

// What tells a file from the same file changed: its size and when it was last written.
struct Stamp {
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds
    bool operator==(const Stamp&) const = default;
};

// Thrown by a reading that must see ASCII only (`Units` made with `asciiOnly`) at its first other byte.
struct NotAscii {};

// 3274: the file changed since the table was read through.
[[noreturn]] void RaiseChanged(const QString& path);

// A file opened for one reading, from a byte offset on; closed again when the reading ends. With a
// stamp, a file that no longer matches it is refused.
class FileFrom {
public:
    FileFrom(const QString& path, qint64 from, const Stamp* expected);
    const Stamp& stamp() const { return stamp_; }
    // Up to `count` more bytes into `out` (which is resized to what was read); false at the end.
    bool read(char* out, qint64 count, qint64& got);

private:
    QString path_;
    QFile file_;
    Stamp stamp_;
};

// The code units of a file, a piece at a time.
template <typename Unit> class Units {
public:
    Units(const QString& path, Form form, qint64 from, const Stamp* expected, bool asciiOnly)
        : file_(path, from, expected), form_(form), asciiOnly_(asciiOnly) {}
    const Stamp& stamp() const { return file_.stamp(); }

    // Appends about `bytes` more of the file's units to `out`; false when the file had no more.
    bool readInto(std::basic_string<Unit>& out, qint64 bytes) {
        if constexpr (sizeof(Unit) == 1) {
            const size_t old = out.size();
            out.resize(old + size_t(bytes));
            qint64 got = 0;
            file_.read(out.data() + old, bytes, got);
            out.resize(old + size_t(got));
            if (asciiOnly_)
                checkAscii(std::string_view(out).substr(old));
            return got > 0;
        } else {
            raw_.resize(size_t(bytes - bytes % qint64(sizeof(Unit))));
            qint64 got = 0;
            file_.read(raw_.data(), qint64(raw_.size()), got);
            const bool big = form_ == Form::Utf16BE || form_ == Form::Utf32BE;
            for (qint64 at = 0; at + qint64(sizeof(Unit)) <= got; at += qint64(sizeof(Unit))) {
                uint32_t unit = 0;
                for (size_t b = 0; b < sizeof(Unit); ++b) {
                    const auto byte = uint32_t(static_cast<unsigned char>(raw_[size_t(at) + b]));
                    unit |= byte << (8 * (big ? sizeof(Unit) - 1 - b : b));
                }
                out.push_back(Unit(unit));
            }
            return got > 0;
        }
    }

private:
    static void checkAscii(std::string_view bytes) {
        unsigned char any = 0;
        bool nul = false;
        for (const char c : bytes) {
            any |= static_cast<unsigned char>(c);
            nul = nul || c == 0;
        }
        if (any >= 0x80 || nul)
            throw NotAscii{};
    }

    FileFrom file_;
    Form form_;
    bool asciiOnly_;
    std::vector<char> raw_;
};

// The character of each byte of the Western Windows code page, which has one byte a character.
const QString& CodePageCharacters();

// Space, tab, line feed, vertical tab, form feed and carriage return.
template <typename Unit> bool IsAsciiBlank(Unit u) {
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// Where a value of a record is: a run of the units read, or a quoted value kept on its own.
struct Raw {
    size_t start = 0, size = 0;
    long kept = -1; // the quoted value's place among the kept ones; -1 for a run
};

// The units read and the quoted values kept, and the text of a value among them.
template <typename Unit> class Texts {
public:
    using View = std::basic_string_view<Unit>;

    explicit Texts(Form form) : form_(form), decoder_(DecoderOf(form), Flags) {}
    Texts(const Texts&) = delete;
    Texts& operator=(const Texts&) = delete;

    std::basic_string<Unit> units;
    std::vector<std::basic_string<Unit>> kept;

    Form form() const { return form_; }
    // The units of a value: a run without the ASCII blanks around it, or a quoted value as kept.
    View raw(const Raw& r) const {
        return r.kept >= 0 ? View(kept[size_t(r.kept)]) : View(units).substr(r.start, r.size);
    }
    // Its text: decoded, and without any blanks around it when it was not quoted.
    QString text(const Raw& r) const {
        const QString s = decode(raw(r));
        return r.kept < 0 && form_ != Form::Ascii ? s.trimmed() : s;
    }
    bool empty(const Raw& r) const {
        const View v = raw(r);
        if (v.empty() || form_ == Form::Ascii || r.kept >= 0)
            return v.empty();
        // A run without ASCII blanks around it is empty only when it is all blanks of other kinds.
        const auto plain = [](Unit u) { return uint32_t(u) < 0x80 && !IsAsciiBlank(u); };
        return std::none_of(v.begin(), v.end(), plain) && text(r).isEmpty();
    }

private:
    // Each value on its own, a mark at its start kept as the character it is there.
    static constexpr auto Flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    static const char* DecoderOf(Form form) {
        // The 32-bit units are held in this machine's order.
        return form == Form::Utf32LE || form == Form::Utf32BE
                   ? QStringConverter::nameForEncoding(QStringConverter::Utf32)
                   : "UTF-8";
    }

    QString decode(View v) const {
        if constexpr (sizeof(Unit) == 1) {
            if (form_ == Form::Ascii)
                return QString::fromLatin1(v.data(), qsizetype(v.size()));
            if (form_ == Form::CodePage) {
                const QChar* table = CodePageCharacters().constData();
                QString s(qsizetype(v.size()), Qt::Uninitialized);
                QChar* out = s.data();
                for (const char c : v)
                    *out++ = table[static_cast<unsigned char>(c)];
                return s;
            }
            return decoder_.decode(QByteArrayView(v.data(), qsizetype(v.size())));
        } else if constexpr (sizeof(Unit) == 2) {
            return QString(reinterpret_cast<const QChar*>(v.data()), qsizetype(v.size()));
        } else {
            return decoder_.decode(
                QByteArrayView(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * 4)));
        }
    }

    Form form_;
    mutable QStringDecoder decoder_;
};

// The records of a file from a byte offset on: comma between values, double quotes around values that
// hold commas, quotes or line breaks (a quote inside written twice). With `keepAll` every unit read
// stays, so that the values of all records read stay where they are; otherwise only the record being
// read is kept.
template <typename Unit> class RecordReader {
public:
    using View = std::basic_string_view<Unit>;

    RecordReader(const QString& path, Form form, qint64 from, bool keepAll, const Stamp* expected,
                 bool asciiOnly = false)
        : path_(path), in_(path, form, from, expected, asciiOnly), texts_(form), keepAll_(keepAll),
          base_(from) {}

    const Stamp& stamp() const { return in_.stamp(); }
    // Reads the next record; false at the end of the text. With `dropBlank`, records whose values are
    // all empty are passed over.
    bool next(bool dropBlank) {
        while (record())
            if (!dropBlank || !blank())
                return true;
        return false;
    }
    const std::vector<Raw>& values() const { return record_; }
    const Texts<Unit>& texts() const { return texts_; }
    Texts<Unit>& texts() { return texts_; }
    // Where the record last read begins in the file, in bytes.
    qint64 offset() const { return base_ + qint64(start_ * sizeof(Unit)); }

private:
    struct NeedMore {};

    bool blank() const {
        return std::all_of(record_.begin(), record_.end(), [&](const Raw& r) { return texts_.empty(r); });
    }
    // One record, read again from its start when the units read end inside it.
    bool record() {
        for (;;) {
            const size_t at = i_;
            const size_t kept = texts_.kept.size();
            try {
                if (atEnd(i_))
                    return false;
                start_ = i_;
                record_.clear();
                readValues();
                return true;
            } catch (const NeedMore&) {
                i_ = at;
                texts_.kept.resize(kept);
                more();
            }
        }
    }
    // Drops the units before the record being read (unless all are kept) and reads as many again as
    // are held, at least a chunk: a long record is read in a few steps, not in many.
    void more() {
        std::basic_string<Unit>& w = texts_.units;
        if (!keepAll_ && i_ > 0) {
            w.erase(0, i_);
            base_ += qint64(i_ * sizeof(Unit));
            i_ = 0;
        }
        const qint64 chunk = keepAll_ ? qint64(1) << 16 : qint64(1) << 20;
        if (!in_.readInto(w, std::max(chunk, qint64(w.size() * sizeof(Unit)))))
            eof_ = true;
    }
    bool atEnd(size_t i) const {
        if (i < texts_.units.size())
            return false;
        if (eof_)
            return true;
        throw NeedMore{};
    }
    Unit at(size_t i) const { return texts_.units[i]; }

    void readValues() {
        for (;;) {
            record_.push_back(value());
            if (atEnd(i_))
                break;
            const Unit c = at(i_++);
            if (c == ',')
                continue;
            if (c == '\r' && !atEnd(i_) && at(i_) == '\n')
                ++i_;
            break; // a line break ends the record
        }
    }
    Raw value() {
        const size_t start = i_;
        while (!atEnd(i_) && at(i_) == ' ')
            ++i_;
        if (!atEnd(i_) && at(i_) == '"') {
            ++i_;
            std::basic_string<Unit> quoted = readQuoted();
            // Whatever follows the closing quote up to the separator belongs to the value too.
            const size_t after = i_;
            quoted.append(texts_.units, after, endOfValue() - after);
            texts_.kept.push_back(std::move(quoted));
            return {0, 0, long(texts_.kept.size()) - 1};
        }
        i_ = start;
        size_t end = endOfValue(), from = start;
        while (from < end && IsAsciiBlank(at(from)))
            ++from;
        while (end > from && IsAsciiBlank(at(end - 1)))
            --end;
        return {from, end - from, -1};
    }
    // Moves to the separator or line break that ends the value; returns its position.
    size_t endOfValue() {
        while (!atEnd(i_) && at(i_) != ',' && at(i_) != '\r' && at(i_) != '\n')
            ++i_;
        return i_;
    }
    std::basic_string<Unit> readQuoted() {
        std::basic_string<Unit> v;
        for (size_t from = i_;; from = i_) {
            const size_t quote = texts_.units.find(Unit('"'), i_);
            if (quote == std::basic_string<Unit>::npos) {
                if (eof_)
                    RaiseWrongFormat(path_, QStringLiteral("has a quoted value that is never closed"));
                throw NeedMore{};
            }
            v.append(texts_.units, from, quote - from);
            i_ = quote + 1;
            if (!atEnd(i_) && at(i_) == '"') {
                v += Unit('"');
                ++i_;
                continue;
            }
            return v;
        }
    }

    QString path_;
    Units<Unit> in_;
    Texts<Unit> texts_;
    bool keepAll_;
    bool eof_ = false;
    qint64 base_;      // where the first unit held is in the file, in bytes
    size_t i_ = 0;     // the next unit to read, among those held
    size_t start_ = 0; // the record last read
    std::vector<Raw> record_;
};

} // namespace sources::detail::text
