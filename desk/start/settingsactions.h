#pragma once

#include "common/platform/autostart.h"
#include "desk/settings/desksettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tamsel::desk {

// What the three "确定" zones of the settings panel decide, apart from the
// windows they reach.

inline constexpr char16_t kBorderMessage[] = u"您将载入程序目录DATA文件夹下的jmbk.jpeg文件作为新的边框！";
inline constexpr char16_t kOkMessage[] = u"OK！";

// The start-with-system entry: found by the executable's name, running it,
// listed as the program is in the menu, with its icon.
using platform::AutostartEntry;
AutostartEntry autostartEntryFor(const QString& executablePath);

// The border pictures that exist, best first: a .jpeg the user put there
// wins over the .jpg written at start. The first one that loads is shown.
QStringList borderPictureCandidates(const QString& programDir, const std::function<bool(const QString&)>& exists);

struct StartupChoice {
    bool setEntry = false; // otherwise the entry is removed
    AutostartEntry entry;
    bool loadBorder = false;
    QString message;
};
StartupChoice decideStartupChoice(const DeskSettings& settings, const QString& executablePath);

// The picture chooser's folder and file go into the settings; with no file
// the widget drops its own picture and the next start uses the default one.
struct PictureChoice {
    bool removeWidgetPicture = false;
    QString pictureToLoad; // empty: nothing new to load
};
PictureChoice takePictureChoice(DeskSettings& settings, const QString& folder, const QString& file);

// The event's date and name and the day or age layout.
struct EventChoice {
    std::optional<QString> dateText;
    std::optional<QString> name;
    bool age = false; // number right-aligned, lead word and its shadow hidden
    QString unit;     // "天" or "岁"
    bool stopMusic = false;
};
EventChoice decideEventChoice(const DeskSettings& settings);

} // namespace tamsel::desk
