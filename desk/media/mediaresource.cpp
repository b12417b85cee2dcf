#include "desk/media/mediaresource.h"

#include "common/text/linefile.h"

#include <QFile>

// Q_INIT_RESOURCE declares its function in the enclosing namespace, so it is
// used from the global one.
static void registerMediaQrc()
{
    Q_INIT_RESOURCE(media);
}

namespace tamsel {

std::optional<MediaEntry> mediaEntry(int id)
{
    QString fileName;
    switch (static_cast<MediaId>(id)) {
    case MediaId::Song:
        fileName = QStringLiteral("Data/1.mp3");
        break;
    case MediaId::TrayIcon:
        fileName = QStringLiteral("Data/TB.ico");
        break;
    case MediaId::Background:
        fileName = QStringLiteral("Data/baobao.jpg");
        break;
    case MediaId::Summary:
        fileName = QStringLiteral("说明.txt");
        break;
    case MediaId::WarningSound:
        fileName = QStringLiteral("Data/2.mp3");
        break;
    case MediaId::Border:
        fileName = QStringLiteral("Data/jmbk.jpg");
        break;
    default:
        return std::nullopt;
    }
    return MediaEntry{QStringLiteral(":/media/custom/") + QString::number(id), fileName};
}

void initMediaResources()
{
    static const bool registered = [] {
        registerMediaQrc();
        return true;
    }();
    (void)registered;
}

bool ExportResource(int id, const QString& type, const QString& filePath) noexcept
{
    try {
        if (type != u"custom")
            return false;
        const std::optional<MediaEntry> entry = mediaEntry(id);
        if (!entry)
            return false;
        initMediaResources();
        QFile resource(entry->resourcePath);
        if (!resource.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = resource.readAll();
        if (bytes.isEmpty())
            return false;
        return text::writeFileAtomically(filePath, bytes);
    } catch (...) {
        return false;
    }
}

} // namespace tamsel
