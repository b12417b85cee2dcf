#include "desk/contest/prerenderedlabel.h"

#include <QPainter>
#include <QRawFont>
#include <QStyle>

#include <cmath>

namespace tamsel::contest {

void PrerenderedLabel::keepGlyphsFresh()
{
    // Made again only when what they look like changed: a new background or
    // the window's activation leaves the ink as it was.
    const Look look { font(), palette().color(foregroundRole()), devicePixelRatioF() };
    if (look == m_look)
        return;
    m_look = look;
    m_glyphs.clear();
    m_ownFont.reset();
    // Every digit is made now, not when the count first reaches it.
    for (QChar c : QStringLiteral("0123456789:"))
        glyph(c);
}

bool PrerenderedLabel::drawsItself()
{
    const QString t = text();
    for (QChar c : t)
        if (c.isSurrogate() || c == u'\n' || c == u'&' || !glyph(c).ownFont)
            return false;
    return !wordWrap() && textFormat() != Qt::RichText && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(t))
        && pixmap().isNull() && !t.isEmpty();
}

const PrerenderedLabel::Glyph& PrerenderedLabel::glyph(QChar c)
{
    auto found = m_glyphs.constFind(c);
    if (found != m_glyphs.constEnd())
        return *found;
    const QFontMetricsF metrics(m_look.font);
    const QString one(c);
    Glyph g;
    // A character from a fallback font would change the line's height.
    if (!m_ownFont)
        m_ownFont = QRawFont::fromFont(m_look.font);
    g.ownFont = m_ownFont->supportsCharacter(c);
    g.advance = metrics.horizontalAdvance(one);
    // The image holds the ink, which may stand out of the advance, and the advance.
    const QRectF ink = metrics.boundingRect(one).united(QRectF(0, -metrics.ascent(), g.advance, metrics.height()));
    const QRect box = ink.toAlignedRect().adjusted(-1, -1, 1, 1);
    const qreal ratio = m_look.pixelRatio;
    QPixmap image(box.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    g.origin = -QPointF(box.topLeft());
    QPainter p(&image);
    p.setFont(m_look.font);
    p.setPen(m_look.ink);
    p.drawText(g.origin, one);
    p.end();
    g.image = image;
    return *m_glyphs.insert(c, g);
}

void PrerenderedLabel::paintEvent(QPaintEvent* event)
{
    keepGlyphsFresh();
    if (!drawsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    if (frameWidth() > 0)
        drawFrame(&p);
    const QString t = text();
    const QFontMetricsF metrics(m_look.font);
    qreal width = 0;
    for (QChar c : t)
        width += glyph(c).advance;
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QRect line = QStyle::alignedRect(layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()),
        QSize(int(std::ceil(width)), int(std::ceil(metrics.height()))), area);
    QPointF pen(line.left(), line.top() + metrics.ascent());
    for (QChar c : t) {
        const Glyph& g = glyph(c);
        p.drawPixmap(QPointF(std::round(pen.x() - g.origin.x()), std::round(pen.y() - g.origin.y())), g.image);
        pen.rx() += g.advance;
    }
}

} // namespace tamsel::contest
