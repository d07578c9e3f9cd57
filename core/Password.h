#pragma once
// The database password is kept as a salted, slow hash, never in the clear. A stored text is
//     "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// (PBKDF2 with HMAC-SHA256). A stored text without that mark is a password written in the clear by an
// older copy of the program; it still matches exactly, and the caller rewrites it as a hash.
#include <QByteArray>
#include <QString>

namespace Password {

constexpr int Iterations = 120000;
constexpr int SaltBytes = 16;

// Derives `length` bytes from `password` and `salt` by PBKDF2-HMAC-SHA256.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// The marked hash of `password` with a fresh random salt.
QString Hash(const QString& password);

// Whether `stored` carries the hash mark.
bool IsHashed(const QString& stored);

// Whether `typed` is the password kept in `stored`: a hash is checked by deriving it again, a clear
// text is compared exactly (case and blanks count). A marked text that is no valid hash raises 13.
bool Matches(const QString& stored, const QString& typed);

} // namespace Password
