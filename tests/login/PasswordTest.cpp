/*
 * Checks the password code from the bottom up: the key derivation against known results, the text
 * form that Hash produces, and how Matches compares an entry with a stored value. That value is
 * either a hash marked by its prefix or the password in the clear. Matches answers false for a
 * wrong entry, but throws for a marked hash it can't read.
 */
#include "core/Password.h"
#include "platform/runtime/Error.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Vector {
    const char* password;
    const char* salt;
    int iterations;
    int length;
    const char* hex;
};

// Published PBKDF2-HMAC-SHA256 vectors, including a key longer than one block.
TEST(Pbkdf2Sha256, MatchesPublishedVectors) {
    // The last vector asks for 40 bytes, more than the 32 of one SHA-256 result, so a second
    // output block is needed: 32 + 8.
    const Vector vectors[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(Password::Pbkdf2Sha256(v.password, v.salt, v.iterations, v.length).toHex(),
                  QByteArray(v.hex))
            << v.password << " / " << v.iterations;
}

TEST(Password, HashIsMarkedSaltedAndSlow) {
    const QString a = Password::Hash("Secret");
    const QString b = Password::Hash("Secret");
    EXPECT_NE(a, b) << "each hash has its own salt";
    const QStringList parts = a.split('$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_GE(parts[1].toInt(), 100000);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    // With a six-digit count the text has 13 + 6 + 24 + 44 characters and three $ signs, 90 in
    // all: 16 bytes of salt make 24 Base64 characters and 32 bytes of hash make 44.
    EXPECT_LE(a.size(), 255) << "must fit the Pwd column";
    EXPECT_TRUE(Password::IsHashed(a));
}

TEST(Password, MatchesExactlyWhetherHashedOrInTheClear) {
    const QString hashed = Password::Hash("Secret Word");
    struct Case {
        QString stored;
        QString typed;
        bool match;
    };
    const Case cases[] = {
        {hashed, "Secret Word", true},
        {hashed, "secret word", false},
        {hashed, "Secret Word ", false},
        {hashed, "", false},
        {"Secret", "Secret", true},
        {"Secret", "SECRET", false},
        {"Secret", " Secret", false},
        {"", "", true},
        {"", "x", false},
        {Password::Hash(""), "", true},
        {Password::Hash("é"), "é", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(Password::Matches(c.stored, c.typed), c.match)
            << c.stored.toStdString() << " / " << c.typed.toStdString();
    }
}

TEST(Password, ADamagedHashIsAnErrorNotAMismatch) {
    // Salt and hash have the proper sizes, 16 and 32 bytes, so an entry that uses both whole can
    // fail only through its other parts.
    const QString salt = QByteArray(16, 'a').toBase64();
    const QString hash = QByteArray(32, 'b').toBase64();
    const QString damaged[] = {
        "pbkdf2-sha256$",
        "pbkdf2-sha256$abc$" + salt + "$" + hash,
        "pbkdf2-sha256$0$" + salt + "$" + hash,
        "pbkdf2-sha256$999999999$" + salt + "$" + hash,
        // A count the program never writes would let a forged row make each check take minutes.
        "pbkdf2-sha256$10000000$" + salt + "$" + hash,
        "pbkdf2-sha256$1000$" + salt + "$" + hash,
        "pbkdf2-sha256$120000$!!$" + hash,
        "pbkdf2-sha256$120000$" + salt + "$",
        "pbkdf2-sha256$120000$" + salt + "$" + hash + "$extra",
    };
    for (const QString& stored : damaged) {
        try {
            // A plain false would look like a wrong password, so returning at all fails the test.
            Password::Matches(stored, "x");
            ADD_FAILURE() << "accepted " << stored.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number, 13) << stored.toStdString();
        }
    }
}

} // namespace
