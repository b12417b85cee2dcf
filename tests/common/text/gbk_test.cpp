/*
 * Checks the GBK conversion in both directions. Every program text listed in the TAMSEL_UI_TEXTS
 * file must survive toGbk followed by fromGbk. Characters that cannot be encoded become '?', and
 * bytes that cannot be decoded become the replacement character. charactersGbkCannotHold names
 * what would be lost.
 */
#include "common/text/gbk.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tamsel::text;

TEST(Gbk, EveryProgramTextRoundTrips)
{
    QFile file(QStringLiteral(TAMSEL_UI_TEXTS));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int checked = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Empty lines and lines starting with '#' are not program texts.
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const QString text = QString::fromUtf8(raw);
        const QByteArray bytes = toGbk(text);
        // A '?' in the bytes that the text did not contain means some character could not be
        // encoded.
        EXPECT_FALSE(bytes.contains('?') && !text.contains(u'?')) << raw.constData();
        EXPECT_EQ(fromGbk(bytes), text) << raw.constData();
        ++checked;
    }
    // Checking more than 100 texts shows that the file was really found and read.
    EXPECT_GT(checked, 100);
}

TEST(Gbk, KnownBytes)
{
    EXPECT_EQ(toGbk(QStringLiteral("距离")), QByteArray("\xBE\xE0\xC0\xEB"));
    EXPECT_EQ(toGbk(QStringLiteral("黑体")), QByteArray("\xBA\xDA\xCC\xE5"));
    EXPECT_EQ(fromGbk(QByteArray("\xCC\xEC")), QStringLiteral("天"));
}

TEST(Gbk, UnmappableCharactersBecomeQuestionMarks)
{
    // The emoji is one character held in two UTF-16 units, and it becomes a single '?'.
    EXPECT_EQ(toGbk(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    EXPECT_EQ(toGbk(QString(QChar(0x0E01))), QByteArray("?")); // Thai letter
}

TEST(Gbk, InvalidBytesDecodeWithReplacement)
{
    const QString lone = fromGbk(QByteArray("A\xD6", 2));
    EXPECT_EQ(lone, QStringLiteral("A") + QChar(QChar::ReplacementCharacter));
    const QString badTrail = fromGbk(QByteArray("\x81\x20", 2));
    EXPECT_TRUE(badTrail.contains(QChar(QChar::ReplacementCharacter)));
    // The space after the bad lead byte is kept as its own character, not swallowed into the bad
    // pair.
    EXPECT_TRUE(badTrail.endsWith(u' '));
    // Any byte soup decodes without crashing.
    QByteArray soup;
    for (int i = 0; i < 4096; ++i)
        soup.append(char((i * 131 + 7) & 0xFF));
    EXPECT_FALSE(fromGbk(soup).isEmpty());
}

TEST(Gbk, CharactersItCannotHold)
{
    EXPECT_TRUE(charactersGbkCannotHold(QStringLiteral("Tamsel生日（一）·")).isEmpty());
    // Each refused character is listed only once, in the order of its first appearance.
    EXPECT_EQ(charactersGbkCannotHold(QStringLiteral("生日😀快😀乐🎂")),
              (QStringList{QStringLiteral("😀"), QStringLiteral("🎂")}));
    // Whatever it refuses comes back as "?" from a file.
    for (const QString& refused : charactersGbkCannotHold(QStringLiteral("a😀b")))
        EXPECT_EQ(fromGbk(toGbk(refused)), QStringLiteral("?"));
}
