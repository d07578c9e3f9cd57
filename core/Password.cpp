/*
 * Makes the text kept for a password and checks a typed password against it. Hash draws a salt,
 * derives 32 bytes and joins mark, count, salt and hash with "$"; Matches takes such a text apart,
 * derives again with the salt found in it and compares the bytes. A text without the mark skips
 * all this and is compared directly. A marked text that can't be taken apart raises an error, so
 * damage is not mistaken for a wrong password.
 */
#include "core/Password.h"
#include "platform/runtime/Error.h"
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <QtEndian>

namespace Password {

namespace {

const QString kMark = QStringLiteral("pbkdf2-sha256");
constexpr int kHashBytes = 32;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

[[noreturn]] void damaged() {
    throw platform::Error(platform::err::TypeMismatch, QStringLiteral("The stored password is damaged"));
}

QByteArray fromBase64(const QString& text) {
    // Without the abort option Qt skips characters that are not base64 and would return other
    // bytes than were stored. An empty part is refused too.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        damaged();
    return decoded.decoded;
}

Parsed parse(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 never contains "$", so a whole text splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != kMark)
        damaged();
    bool ok = false;
    Parsed p;
    p.iterations = parts[1].toInt(&ok);
    // Only the count the program writes: a row with another one (a damaged or forged row that could make
    // each check take minutes) is no stored password of ours.
    if (!ok || p.iterations != Iterations)
        damaged();
    p.salt = fromBase64(parts[2]);
    p.hash = fromBase64(parts[3]);
    return p;
}

// Equal lengths and bytes, looking at every byte whatever the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Hash and Matches must both encode this way, or a password with letters beyond ASCII would no
// longer match its hash.
QByteArray utf8(const QString& s) {
    return s.toUtf8();
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    // Each block adds 32 bytes: a length of 32 takes one pass, a length of 40 takes two and the 64
    // bytes are cut to 40.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray index(4, '\0');
        // PBKDF2 fixes this form: the number counts from 1 and goes in as four bytes, highest
        // first. A change here would make every stored hash fail to match.
        qToBigEndian(block, index.data());
        mac.reset();
        mac.addData(salt);
        mac.addData(index);
        QByteArray u = mac.result();
        QByteArray t = u;
        // The result above is already the first round, so a count of 120000 leaves 119999 here.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(length);
}

QString Hash(const QString& password) {
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray hash = Pbkdf2Sha256(utf8(password), salt, Iterations, kHashBytes);
    return QStringList{kMark, QString::number(Iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(QLatin1Char('$'));
}

bool IsHashed(const QString& stored) {
    // The "$" belongs to the test: a clear password that is just the mark's word still counts as
    // clear text.
    return stored.startsWith(kMark + QLatin1Char('$'));
}

bool Matches(const QString& stored, const QString& typed) {
    if (!IsHashed(stored))
        return stored == typed;
    const Parsed p = parse(stored);
    return sameBytes(Pbkdf2Sha256(utf8(typed), p.salt, p.iterations, int(p.hash.size())), p.hash);
}

} // namespace Password
