// Saves the widget's files over and over, as its unload step does, switching
// between two versions, until it is killed. Prints "ready" once the first
// round is on disk. Arguments: program directory, store folder.

#include "common/store/settingsstore.h"
#include "desk/start/desksettings.h"
#include "desk/start/schedule.h"
#include "tests/desk/start/saveversions.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    tamsel::SettingsStore store(QString::fromLocal8Bit(argv[2]));
    const tamsel::test::SavedVersion versions[2] = {tamsel::test::savedVersion(0), tamsel::test::savedVersion(1)};
    for (long round = 0;; ++round) {
        const auto& v = versions[round % 2];
        tamsel::desk::saveMset(v.settings, dir);
        tamsel::desk::writeStoreEntries(v.settings, store);
        tamsel::desk::saveSchedule(v.schedule, dir);
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
