/*
 * Turns the library's failures into text for callers, for std::exception users and for the message
 * box. Everything shown goes through ShowMessage, which uses one handler shared by the whole
 * process.
 */
#include "xamdb/TLException.h"
#include <cstdio>
#include <cstring>

namespace xamdb {

namespace {
MessageHandler g_handler = nullptr;
constexpr char kCaption[] = "xamdb";
} // namespace

bool CException::GetErrorMessage(char* buffer, std::size_t capacity, unsigned*) const {
    const QByteArray text = Message().toUtf8();
    // Size is counted in UTF-8 bytes plus the terminator, so "abc" needs a capacity of 4.
    if (buffer == nullptr || std::size_t(text.size()) + 1 > capacity)
        return false;
    std::memcpy(buffer, text.constData(), std::size_t(text.size()) + 1);
    return true;
}

int CException::ReportError(unsigned, unsigned) const {
    ShowMessage(Message());
    return IDOK;
}

const char* CException::what() const noexcept {
    // Kept in the object because the returned pointer must outlive this call; the next what()
    // replaces the bytes.
    what_ = Message().toUtf8();
    return what_.constData();
}

// Passing null brings back the output to stderr.
void SetMessageHandler(MessageHandler handler) {
    g_handler = handler;
}

void ShowMessage(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (g_handler)
        g_handler(utf8.constData(), kCaption);
    else
        std::fprintf(stderr, "%s: %s\n", kCaption, utf8.constData());
}

} // namespace xamdb
