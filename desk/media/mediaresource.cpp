#include "desk/media/mediaresource.h"

#include "common/text/linefile.h"

#include <QResource>

// Q_INIT_RESOURCE declares its function in the enclosing namespace, so it is
// used from the global one.
static void registerMediaQrc()
{
    Q_INIT_RESOURCE(media);
}

namespace tamsel {

namespace {

struct Target {
    MediaId id;
    const char16_t* fileName;
};

constexpr std::array<Target, 6> kTargets{{
    {MediaId::Song, u"Data/1.mp3"},
    {MediaId::TrayIcon, u"Data/TB.ico"},
    {MediaId::Background, u"Data/baobao.jpg"},
    {MediaId::Summary, u"说明.txt"},
    {MediaId::WarningSound, u"Data/2.mp3"},
    {MediaId::Border, u"Data/jmbk.jpg"},
}};

} // namespace

std::optional<MediaEntry> mediaEntry(int id)
{
    for (const Target& target : kTargets)
        if (static_cast<int>(target.id) == id)
            return MediaEntry{QStringLiteral(":/media/custom/") + QString::number(id),
                              QString::fromUtf16(target.fileName)};
    return std::nullopt;
}

void initMediaResources()
{
    static const bool registered = [] {
        registerMediaQrc();
        return true;
    }();
    (void)registered;
}

bool exportResource(int id, const QString& type, const QString& filePath) noexcept
{
    try {
        if (type != u"custom")
            return false;
        const std::optional<MediaEntry> entry = mediaEntry(id);
        if (!entry)
            return false;
        initMediaResources();
        const QResource resource(entry->resourcePath);
        if (!resource.isValid())
            return false;
        // The entries are stored uncompressed: written straight from the
        // program's own pages, without a copy of a whole song on the heap.
        const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()))
            : resource.uncompressedData();
        if (bytes.isEmpty())
            return false;
        return text::writeFileAtomically(filePath, bytes);
    } catch (...) {
        return false;
    }
}

} // namespace tamsel
