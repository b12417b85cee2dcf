#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tamsel {

// The embedded files, by resource id. All have the resource type "custom".
enum class MediaId : int {
    Song = 101,         // background music, Data/1.mp3
    TrayIcon = 102,     // Data/TB.ico
    Background = 103,   // default background picture, Data/baobao.jpg
    Summary = 104,      // feature summary for the user, 说明.txt (GBK, CR LF)
    WarningSound = 105, // the contest's last seconds, Data/2.mp3
    Border = 106,       // custom border skin, Data/jmbk.jpg
};

inline constexpr std::array<MediaId, 6> kMediaIds{MediaId::Song,    MediaId::TrayIcon,
                                                  MediaId::Background, MediaId::Summary,
                                                  MediaId::WarningSound, MediaId::Border};

struct MediaEntry {
    QString resourcePath; // Qt resource path of the embedded bytes
    QString fileName;     // target, relative to the program directory, with "/"
};

// The entry of a resource id, or nothing for an id the program does not carry.
std::optional<MediaEntry> mediaEntry(int id);

// Registers the embedded files with Qt's resource system. The library is
// static, so its resources are not registered by themselves; exportResource
// calls this, and other readers of the resource paths must call it first.
// Safe to call any number of times.
void initMediaResources();

// Writes the embedded file `id` of resource type `type` (the program passes
// "custom") byte for byte to filePath, whole or not at all. False for an unknown
// id or another type, an empty resource, or a file that cannot be written; the
// folder of filePath must exist. Never throws.
bool exportResource(int id, const QString& type, const QString& filePath) noexcept;

} // namespace tamsel
