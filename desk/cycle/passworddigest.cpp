/*
 * Stores and checks passwords as PBKDF2-HMAC-SHA-256 digests in the text form
 * "pbkdf2-sha256$<iterations>$<salt>$<hash>". makeDigest takes a salt from the system random
 * source, derives the hash with pbkdf2HmacSha256 and formats the text. matches parses a stored
 * text, derives again with the stored salt and count, and compares the results in constant time.
 * HmacSha256 works out the padded keys once and reuses them on every iteration. A stored value
 * without the prefix is compared as clear text, while one with the prefix that fails to parse
 * matches nothing.
 */
#include "desk/cycle/passworddigest.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace tamsel::password {
namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256$");

// A stored count beyond this is taken as damage, not as a reason to hang.
constexpr qint64 kMaxIterations = 5'000'000;
constexpr int kBlockBytes = 64; // SHA-256 block
using Block = std::array<char, kHashBytes>;

QByteArrayView view(const Block& b)
{
    return QByteArrayView(b.data(), qsizetype(b.size()));
}

// HMAC-SHA-256 with the padded keys worked out once, since PBKDF2 runs it
// many thousand times with the same key.
class HmacSha256 {
public:
    // Keys longer than one 64-byte block are hashed first, and shorter ones are zero-padded to the
    // block. A 10-byte password, for example, becomes those 10 bytes followed by 54 zeros before
    // HMAC's inner and outer pads are XORed in.
    explicit HmacSha256(QByteArrayView key)
    {
        QByteArray k
            = key.size() > kBlockBytes ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key.toByteArray();
        k.resize(kBlockBytes, '\0');
        m_innerKey = k;
        m_outerKey = k;
        for (int i = 0; i < kBlockBytes; ++i) {
            m_innerKey[i] = char(k[i] ^ 0x36);
            m_outerKey[i] = char(k[i] ^ 0x5c);
        }
    }

    // Writes the code of the concatenated parts into out.
    void sign(QByteArrayView first, QByteArrayView second, Block& out)
    {
        // Both hash objects are reset on each call, so one instance can sign again and again. The
        // inner hash covers innerKey, first and second, and the outer hash covers outerKey and the
        // inner result.
        m_inner.reset();
        m_inner.addData(m_innerKey);
        m_inner.addData(first);
        m_inner.addData(second);
        m_outer.reset();
        m_outer.addData(m_outerKey);
        m_outer.addData(m_inner.resultView());
        const QByteArrayView code = m_outer.resultView();
        // The caller may pass the same Block as first and as out. This works because first is
        // fully hashed before the copy overwrites out.
        std::copy(code.begin(), code.end(), out.begin());
    }

private:
    QByteArray m_innerKey;
    QByteArray m_outerKey;
    QCryptographicHash m_inner { QCryptographicHash::Sha256 };
    QCryptographicHash m_outer { QCryptographicHash::Sha256 };
};

struct ParsedDigest {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Accepts only the prefix followed by exactly three '$'-separated parts: a count in [1,
// kMaxIterations], a non-empty salt and a hash of exactly kHashBytes, both in strict Base64. out
// is written only on success, so "pbkdf2-sha256$0$..." fails on its count and leaves out
// untouched.
bool parse(const QString& stored, ParsedDigest& out)
{
    if (!stored.startsWith(kPrefix))
        return false;
    const QList<QStringView> parts = QStringView(stored).mid(kPrefix.size()).split(u'$');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const qint64 iterations = parts[0].toLongLong(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A FromBase64Result converts to false when decoding stopped on bad input.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
        return false;
    out.iterations = int(iterations);
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

// The inverse of parse: digits, then standard Base64 of the salt and the hash.
QString format(int iterations, const QByteArray& salt, const QByteArray& hash)
{
    return kPrefix + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
        + QString::fromLatin1(hash.toBase64());
}

} // namespace

// Each 32-byte block is U1 xor U2 xor ... xor Uc. U1 is the HMAC of the salt followed by the block
// index, and each later U is the HMAC of the one before. Blocks are appended until length is
// reached, so length 40 takes two blocks, kept as 32 + 8 bytes.
QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations, int length)
{
    if (iterations < 1 || length < 1)
        return {};
    HmacSha256 mac(password);
    QByteArray derived;
    derived.reserve(length);
    Block u {};
    Block t {};
    for (quint32 block = 1; derived.size() < length; ++block) {
        // The block index is written as four bytes with the high byte first, so block 1 is 00 00
        // 00 01.
        const std::array<char, 4> index { char(block >> 24), char(block >> 16), char(block >> 8), char(block) };
        mac.sign(salt, QByteArrayView(index.data(), qsizetype(index.size())), u);
        t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.sign(view(u), {}, u);
            for (size_t j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        // Only the last block is cut short, to the bytes still needed.
        derived.append(t.data(), std::min<qsizetype>(kHashBytes, length - derived.size()));
    }
    return derived;
}

QString makeDigest(const QString& password, int iterations)
{
    // Clamping keeps the count inside the range parse accepts, so the digest can always be read
    // back; 0 becomes 1.
    iterations = std::clamp<int>(iterations, 1, int(kMaxIterations));
    std::array<quint32, kSaltBytes / 4> words {};
    // kSaltBytes / 4 words of 32 bits each give the 16 salt bytes, copied in memory order.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), kSaltBytes);
    return format(iterations, salt, pbkdf2HmacSha256(password.toUtf8(), salt, iterations, kHashBytes));
}

bool isDigest(const QString& stored)
{
    ParsedDigest parsed;
    return parse(stored, parsed);
}

bool matches(const QString& stored, const QString& answer)
{
    // Checked first, so an empty stored value also rejects an empty answer.
    if (stored.isEmpty())
        return false;
    ParsedDigest parsed;
    if (parse(stored, parsed))
        return constantTimeEqual(
            pbkdf2HmacSha256(answer.toUtf8(), parsed.salt, parsed.iterations, kHashBytes), parsed.hash);
    // A damaged digest is no password at all: whoever can type the stored
    // text must not get in by it.
    if (stored.startsWith(kPrefix))
        return false;
    // Clear text from an earlier version: compare fixed-size hashes so that
    // neither the length nor the first difference shows in the time taken.
    return constantTimeEqual(QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256),
        QCryptographicHash::hash(answer.toUtf8(), QCryptographicHash::Sha256));
}

bool constantTimeEqual(QByteArrayView a, QByteArrayView b)
{
    // Unequal sizes return at once, so the size is not hidden. For equal sizes every byte pair is
    // XORed and ORed into diff before the single test.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace tamsel::password
