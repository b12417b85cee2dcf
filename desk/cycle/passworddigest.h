#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tamsel::password {

// Stored passwords are kept as "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in Base64), never as their text.
inline constexpr int kDefaultIterations = 100000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kHashBytes = 32;

// PBKDF2 with HMAC-SHA-256. Gives an empty result for iterations < 1 or
// length < 1.
QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations, int length);

// A fresh digest of the password with a random salt from the system source.
QString makeDigest(const QString& password, int iterations = kDefaultIterations);

// True when the text is a digest this build can check.
bool isDigest(const QString& stored);

// Checks an answer against a stored digest; a stored value without the
// digest's prefix is clear text from an earlier version and is compared as
// such, one with the prefix that does not parse matches nothing.
// An empty stored value matches nothing. The comparison takes the same time
// wherever the first difference lies.
bool matches(const QString& stored, const QString& answer);

// Equal-length-independent byte comparison whose time does not depend on
// where the bytes differ.
bool constantTimeEqual(QByteArrayView a, QByteArrayView b);

} // namespace tamsel::password
