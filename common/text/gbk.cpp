#include "common/text/gbk.h"

#include <QTextCodec>

namespace tamsel::text {
namespace {

QTextCodec* gbkCodec()
{
    // Windows code page 936; unmappable characters encode as "?".
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    return codec;
}

bool isLeadByte(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isTrailByte(uchar b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// The codec silently drops a lead byte left alone at the very end; the
// reader should see that something was there.
bool endsInLoneLeadByte(const QByteArray& bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const uchar b = uchar(bytes[i]);
        if (isLeadByte(b)) {
            if (i + 1 == n)
                return true;
            i += isTrailByte(uchar(bytes[i + 1])) ? 2 : 1;
        } else {
            ++i;
        }
    }
    return false;
}

} // namespace

QString fromGbk(const QByteArray& bytes)
{
    QString text = gbkCodec()->toUnicode(bytes);
    if (endsInLoneLeadByte(bytes))
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

QByteArray toGbk(const QString& text)
{
    return gbkCodec()->fromUnicode(text);
}

QStringList charactersGbkCannotHold(const QString& text)
{
    QStringList refused;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        // What comes back from the bytes is what a file would give back.
        const bool held = gbkCodec()->toUnicode(gbkCodec()->fromUnicode(character)) == character;
        if (!held && !refused.contains(character))
            refused << character;
        i += length;
    }
    return refused;
}

} // namespace tamsel::text
