#pragma once
// How failures travel inside the library: every step throws, and LoadXawData catches once, shows the
// message in an OK box and returns its failure result. CException is the base of the library's own
// failures; errors of the database layer arrive as platform::Error and are shown with their text.
#include <QString>
#include <cstddef>
#include <exception>

namespace xamdb {

// Answers and styles of the library's message box.
constexpr unsigned MB_OK = 0;
constexpr int IDOK = 1;

class CException : public std::exception {
public:
    // Copies the message and its terminating zero when `capacity` holds both; otherwise copies nothing
    // and returns false. The help context is not set.
    bool GetErrorMessage(char* buffer, std::size_t capacity, unsigned* helpContext = nullptr) const;
    // Shows the message in the library's OK box and returns the answer.
    int ReportError(unsigned type = MB_OK, unsigned helpId = 0) const;
    virtual QString Message() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};

class CTLException : public CException {
public:
    explicit CTLException(QString message) : message_(std::move(message)) {}
    QString Message() const override { return message_; }

private:
    QString message_;
};

// Shows `text` as the library's message: the host's handler with the caption "xamdb", or stderr when
// the host installed none.
void ShowMessage(const QString& text);
using MessageHandler = void (*)(const char* text, const char* caption);
void SetMessageHandler(MessageHandler handler);

} // namespace xamdb
