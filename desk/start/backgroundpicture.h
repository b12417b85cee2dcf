#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tamsel::desk {

// The picture behind the widget, decoded once at the size it is shown (a
// 1920 x 1200 photo behind a 491 x 349 widget needs no full-size copy) and
// shared by every window that draws it. A window that shows it larger asks
// for its own size and the picture is decoded again at that size.
class BackgroundPicture {
public:
    // A file or a resource path; an empty one means no picture. Forgets the
    // decoded copy when the source changes.
    void setSource(const QString& path);
    const QString& source() const { return m_source; }

    // The picture at no less than `size` pixels in both directions, stretched
    // as it is drawn; null when there is no picture or it cannot be read.
    QPixmap forSize(QSize size);

private:
    QString m_source;
    QPixmap m_decoded;
    bool m_unreadable = false;
};

} // namespace tamsel::desk
