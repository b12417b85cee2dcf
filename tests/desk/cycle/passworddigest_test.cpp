/*
 * Checks the password hashing helpers: PBKDF2 with HMAC-SHA256 against fixed vectors, and the
 * dollar-separated digest text that makeDigest builds. It also checks recognition of that text by
 * isDigest and verification by matches. matches takes the iteration count and salt from the digest
 * itself. Text that does not look like a digest at all is compared as clear text, while text that
 * starts with the digest prefix but is damaged matches nothing. Low iteration counts keep most
 * tests fast.
 */
#include "desk/cycle/passworddigest.h"

#include <QCryptographicHash>
#include <QSet>
#include <gtest/gtest.h>

namespace password = tamsel::password;

namespace {

// One vector: inputs as raw bytes and the expected output as lowercase hex; QByteArray keeps an
// explicit length, so zero bytes inside an input count.
struct Pbkdf2Vector {
    const char* name;
    QByteArray password;
    QByteArray salt;
    int iterations;
    int length;
    const char* hex;
};

class Pbkdf2Sha256 : public ::testing::TestWithParam<Pbkdf2Vector> { };

TEST_P(Pbkdf2Sha256, PublishedVectors)
{
    const Pbkdf2Vector& v = GetParam();
    // toHex gives lowercase digits, matching the expected strings.
    EXPECT_EQ(password::pbkdf2HmacSha256(v.password, v.salt, v.iterations, v.length).toHex(), QByteArray(v.hex));
}

// RFC 7914 section 11, and the PBKDF2-HMAC-SHA256 counterparts of the
// RFC 6070 vectors (several blocks, part blocks, embedded zero bytes).
INSTANTIATE_TEST_SUITE_P(Vectors, Pbkdf2Sha256,
    ::testing::Values(Pbkdf2Vector { "rfc7914_1", "passwd", "salt", 1, 64,
                          "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                          "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783" },
        Pbkdf2Vector { "rfc7914_2", "Password", "NaCl", 80000, 64,
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d" },
        Pbkdf2Vector {
            "one", "password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af" },
        Pbkdf2Vector {
            "two", "password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69" },
        Pbkdf2Vector {
            "many", "password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43" },
        Pbkdf2Vector { "long", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
            "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9" },
        Pbkdf2Vector { "zeros", QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, 16,
            "89b69d0516f829893c696226650a8687" }),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Pbkdf2Sha256, PasswordLongerThanOneBlockActsAsItsHash)
{
    // HMAC replaces a key longer than the 64-byte block by its SHA-256.
    const QByteArray longPassword(100, 'k');
    // Feeding that hash in as the password must therefore give the same output.
    const QByteArray hashed = QCryptographicHash::hash(longPassword, QCryptographicHash::Sha256);
    const QByteArray derived = password::pbkdf2HmacSha256(longPassword, "salt", 3, 48);
    // 48 bytes is one full 32-byte block plus half of a second.
    EXPECT_EQ(derived.size(), 48);
    EXPECT_EQ(derived, password::pbkdf2HmacSha256(hashed, "salt", 3, 48));
    // The key is not simply cut to the block size: its first 64 bytes alone give a different
    // result.
    EXPECT_NE(derived, password::pbkdf2HmacSha256(longPassword.left(64), "salt", 3, 48));
}

TEST(Pbkdf2Sha256, NoIterationsOrLengthGivesNothing)
{
    // Zero iterations or zero length give an empty array rather than an error.
    EXPECT_TRUE(password::pbkdf2HmacSha256("p", "s", 0, 32).isEmpty());
    EXPECT_TRUE(password::pbkdf2HmacSha256("p", "s", 1, 0).isEmpty());
}

TEST(PasswordDigest, FormAndDefaults)
{
    const QString digest = password::makeDigest(QStringLiteral("秘密abc"));
    // Four fields: scheme name, iteration count, then a Base64 salt of 16 bytes and a Base64 hash
    // of 32 bytes.
    const QStringList parts = digest.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_GE(parts[1].toInt(), 100000);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    // The clear password never appears in the digest.
    EXPECT_FALSE(digest.contains(QStringLiteral("秘密abc")));
    EXPECT_TRUE(password::isDigest(digest));
    EXPECT_TRUE(password::matches(digest, QStringLiteral("秘密abc")));
}

TEST(PasswordDigest, SaltIsFreshEveryTime)
{
    QSet<QString> salts;
    // Same password, four digests: four distinct salts.
    for (int i = 0; i < 4; ++i)
        salts.insert(password::makeDigest(QStringLiteral("same"), 10).split(u'$')[2]);
    EXPECT_EQ(salts.size(), 4);
}

TEST(PasswordDigest, OnlyTheExactAnswerMatches)
{
    const QString digest = password::makeDigest(QStringLiteral("Secret"), 50);
    EXPECT_TRUE(password::matches(digest, QStringLiteral("Secret")));
    // Letter case, a trailing blank and an empty answer all fail; an empty stored value matches
    // nothing, not even an empty answer.
    EXPECT_FALSE(password::matches(digest, QStringLiteral("secret")));
    EXPECT_FALSE(password::matches(digest, QStringLiteral("Secret ")));
    EXPECT_FALSE(password::matches(digest, QString()));
    EXPECT_FALSE(password::matches(QString(), QString()));
    EXPECT_FALSE(password::matches(QString(), QStringLiteral("Secret")));
}

TEST(PasswordDigest, StoredIterationCountIsUsed)
{
    const QString digest = password::makeDigest(QStringLiteral("pw"), 7);
    EXPECT_EQ(digest.split(u'$')[1], QStringLiteral("7"));
    EXPECT_TRUE(password::matches(digest, QStringLiteral("pw")));
    QString otherCount = digest;
    // Changing only the count keeps the form valid but alters the derived hash, so the password no
    // longer matches.
    otherCount.replace(QStringLiteral("$7$"), QStringLiteral("$8$"));
    EXPECT_TRUE(password::isDigest(otherCount));
    EXPECT_FALSE(password::matches(otherCount, QStringLiteral("pw")));
}

class DamagedDigest : public ::testing::TestWithParam<const char*> { };

TEST_P(DamagedDigest, IsNotTakenForADigest)
{
    const QString stored = QString::fromUtf8(GetParam());
    // Every sample starts with the digest prefix but breaks one rule.
    EXPECT_FALSE(password::isDigest(stored));
    // Nothing gets in, not even the stored text typed as it stands.
    EXPECT_FALSE(password::matches(stored, QStringLiteral("pw")));
    EXPECT_FALSE(password::matches(stored, stored));
}

// One flaw per text, as the notes say; the absurd count shows isDigest puts an upper bound on
// iterations.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedDigest,
    ::testing::Values("pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==", // no hash
        "pbkdf2-sha256$0$c2FsdHNhbHRzYWx0c2FsdA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", // no rounds
        "pbkdf2-sha256$999999999$c2FsdA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", // absurd rounds
        "pbkdf2-sha256$10$c2Fsd*==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", // bad Base64
        "pbkdf2-sha256$10$c2FsdA==$AAAA", // short hash
        "pbkdf2-sha256$x$c2FsdA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", // count not a number
        "pbkdf2-sha256$", // the prefix alone
        "pbkdf2-sha256$10$c2FsdA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=$extra")); // one part too many

TEST(PasswordDigest, ClearTextFromEarlierVersionsStillMatches)
{
    // Text without the digest prefix is compared whole and case-sensitively, so a shorter answer
    // or another letter case fails.
    EXPECT_TRUE(password::matches(QStringLiteral("老密码"), QStringLiteral("老密码")));
    EXPECT_FALSE(password::matches(QStringLiteral("老密码"), QStringLiteral("老密")));
    EXPECT_FALSE(password::matches(QStringLiteral("abc"), QStringLiteral("ABC")));
    EXPECT_FALSE(password::isDigest(QStringLiteral("hunter2")));
    EXPECT_TRUE(password::matches(QStringLiteral("hunter2"), QStringLiteral("hunter2")));
}

TEST(PasswordDigest, ConstantTimeEqual)
{
    // Equal only when lengths and every byte agree; two empty arrays are equal.
    EXPECT_TRUE(password::constantTimeEqual("abc", "abc"));
    EXPECT_TRUE(password::constantTimeEqual("", ""));
    EXPECT_FALSE(password::constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(password::constantTimeEqual("abc", "xbc"));
    EXPECT_FALSE(password::constantTimeEqual("abc", "abcd"));
}

} // namespace
