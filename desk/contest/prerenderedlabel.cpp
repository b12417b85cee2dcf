#include "desk/contest/prerenderedlabel.h"

#include <QEvent>
#include <QPainter>
#include <QRawFont>
#include <QStyle>

#include <cmath>

namespace tamsel::contest {

void PrerenderedLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
    case QEvent::ActivationChange:
        m_glyphs.clear();
        m_ownFont.reset();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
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
    const QFontMetricsF metrics(font());
    const QString one(c);
    Glyph g;
    // A character from a fallback font would change the line's height.
    if (!m_ownFont)
        m_ownFont = QRawFont::fromFont(font());
    g.ownFont = m_ownFont->supportsCharacter(c);
    g.advance = metrics.horizontalAdvance(one);
    // The image holds the ink, which may stand out of the advance, and the advance.
    const QRectF ink = metrics.boundingRect(one).united(QRectF(0, -metrics.ascent(), g.advance, metrics.height()));
    const QRect box = ink.toAlignedRect().adjusted(-1, -1, 1, 1);
    const qreal ratio = devicePixelRatioF();
    QPixmap image(box.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    g.origin = -QPointF(box.topLeft());
    QPainter p(&image);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(g.origin, one);
    p.end();
    g.image = image;
    return *m_glyphs.insert(c, g);
}

void PrerenderedLabel::paintEvent(QPaintEvent* event)
{
    if (!drawsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    // Every digit is made at the first paint in a new font, not when the
    // count first reaches it.
    if (m_glyphs.isEmpty())
        for (QChar c : QStringLiteral("0123456789:"))
            glyph(c);
    QPainter p(this);
    if (frameWidth() > 0)
        drawFrame(&p);
    const QString t = text();
    const QFontMetricsF metrics(font());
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
