/*
 * Makes the decisions behind the settings panel's confirmations without touching any window. It
 * builds the autostart entry from the executable path, lists the border pictures that exist in
 * order of preference, and derives the startup, picture and event choices from DeskSettings. Of
 * these functions, only takePictureChoice writes to the settings.
 */
#include "desk/start/settingsactions.h"

#include "common/text/datetext.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel::desk {

AutostartEntry autostartEntryFor(const QString& executablePath)
{
    const QFileInfo exe(executablePath);
    // completeBaseName drops only the last suffix, so "tamseldesk.exe" gives "tamseldesk".
    return {exe.completeBaseName(), exe.absoluteFilePath(), QStringLiteral("Tamsel计时器"), QStringLiteral("tamseldesk")};
}

QStringList borderPictureCandidates(const QString& programDir, const std::function<bool(const QString&)>& exists)
{
    QStringList found;
    // The .jpeg name is tried first, so it comes first in the list.
    for (const char16_t* name : {u"Data/jmbk.jpeg", u"Data/jmbk.jpg"}) {
        const QString path = QDir(programDir).filePath(QString::fromUtf16(name));
        if (exists(path))
            found << path;
    }
    return found;
}

StartupChoice decideStartupChoice(const DeskSettings& s, const QString& executablePath)
{
    StartupChoice c;
    // Only the value 1 counts as on; any other value removes the entry.
    c.setEntry = s.startWithSystem == 1;
    c.entry = autostartEntryFor(executablePath);
    c.loadBorder = s.customBorder == 1;
    c.message = QString::fromUtf16(c.loadBorder ? kBorderMessage : kOkMessage);
    return c;
}

PictureChoice takePictureChoice(DeskSettings& s, const QString& folder, const QString& file)
{
    // The folder is made to end in '/', so "C:/pics" becomes "C:/pics/"; an empty folder stays
    // empty.
    s.pictureDir = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
    s.pictureFile = file;
    PictureChoice c;
    // Removal depends only on the file name being empty, not on the folder.
    c.removeWidgetPicture = file.isEmpty();
    if (!s.pictureDir.isEmpty() && !s.pictureFile.isEmpty())
        c.pictureToLoad = s.pictureDir + s.pictureFile;
    return c;
}

EventChoice decideEventChoice(const DeskSettings& s)
{
    EventChoice c;
    if (s.eventDate.isValid())
        c.dateText = text::shortDate(s.eventDate);
    if (!s.eventName.isEmpty())
        c.name = s.eventName;
    c.age = s.ageMode == 1;
    c.unit = c.age ? QStringLiteral("岁") : QStringLiteral("天");
    c.stopMusic = s.mute == 1;
    return c;
}

} // namespace tamsel::desk
