/*
 * Picks the background through three rules applied in order, each able to overwrite the one
 * before, testing files only through the given exists function.
 */
#include "desk/start/background.h"

#include <QDir>

namespace tamsel::desk {

BackgroundChoice chooseBackground(const DeskSettings& s, const QString& programDir,
                                  const std::function<bool(const QString&)>& exists)
{
    BackgroundChoice choice;
    const bool restore = s.restoreBackground == 1;
    if (!s.pictureDir.isEmpty() && !s.pictureFile.isEmpty() && !restore) {
        const QString chosen = s.pictureDir + s.pictureFile;
        if (exists(chosen))
            choice.path = chosen;
    }
    // The .jpeg name is tried after .jpg, so when both exist and qualify, .jpeg wins.
    for (const char16_t* name : {u"Data/baobao.jpg", u"Data/baobao.jpeg"}) {
        const QString path = QDir(programDir).filePath(QString::fromUtf16(name));
        // Taken when no picture was chosen; a missing file loads nothing.
        if (exists(path) && ((!restore && s.pictureDir.isEmpty()) || s.pictureFile.isEmpty()))
            choice.path = path;
    }
    // When 背景还原 is on, any earlier pick is dropped for the built-in picture.
    if (restore) {
        choice.path.clear();
        choice.builtIn = true;
    }
    return choice;
}

} // namespace tamsel::desk
