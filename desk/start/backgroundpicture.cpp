#include "desk/start/backgroundpicture.h"

#include <QImageReader>

namespace tamsel::desk {

void BackgroundPicture::setSource(const QString& path)
{
    if (path == m_source)
        return;
    m_source = path;
    m_decoded = QPixmap();
    m_unreadable = false;
}

QPixmap BackgroundPicture::forSize(QSize size)
{
    if (m_source.isEmpty() || m_unreadable || size.isEmpty())
        return {};
    const QSize have = m_decoded.size();
    if (!m_decoded.isNull() && have.width() >= size.width() && have.height() >= size.height())
        return m_decoded;
    if (!m_decoded.isNull())
        size = size.expandedTo(have);
    QImageReader reader(m_source);
    // The readers decode straight at the smaller size (JPEG in its
    // transform), so the full-size picture is never held.
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_unreadable = m_decoded.isNull();
        return m_decoded;
    }
    m_decoded = QPixmap::fromImage(image);
    return m_decoded;
}

} // namespace tamsel::desk
