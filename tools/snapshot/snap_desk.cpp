// Pictures of the countdown widget in its main states.

#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/companionwindow.h"
#include "tools/snapshot/deskscene.h"
#include "tools/snapshot/snapshot.h"

#include <QPainter>
#include <QTemporaryDir>

namespace {

using tamsel::snapshot::Composite;
using tamsel::snapshot::FixedClock;

// One picture: its file name, then the event date, ageMode, shadow and text colour string written
// into DeskSettings before the widget loads.
struct Variant {
    const char* name;
    QDate event;
    int ageMode;
    int shadow;
    const char* textColour;
};

void widgetScenes(const tamsel::snapshot::Saver& save)
{
    // Static so it outlives this function; services().clock points at it until resetServices() at
    // the end.
    static FixedClock clock;
    tamsel::platform::services().clock = &clock;
    const Variant variants[] = {
        {"widget-countdown", QDate(2017, 5, 1), 0, 0, ""},
        {"widget-countdown-shadow", QDate(2017, 5, 1), 0, 1, ""},
        {"widget-passed", QDate(2013, 9, 9), 0, 1, ""},
        {"widget-age", QDate(2013, 9, 9), 1, 1, ""},
        {"widget-today", QDate(2017, 4, 12), 0, 1, ""},
        {"widget-key-colour-text", QDate(2017, 5, 1), 0, 1, "12648447"},
    };
    // Each variant gets fresh folders: dir holds the settings file saveMset writes and storeDir
    // the SettingsStore, so no picture sees another's state.
    for (const Variant& v : variants) {
        QTemporaryDir dir;
        QTemporaryDir storeDir;
        tamsel::SettingsStore store(storeDir.path());
        tamsel::desk::DeskSettings s;
        s.eventDate = v.event;
        s.ageMode = v.ageMode;
        s.shadow = v.shadow;
        s.textColour = QString::fromLatin1(v.textColour);
        s.mute = 1;
        // Written before the widget is constructed, so load() reads these values; mute is 1 in
        // every picture.
        tamsel::desk::saveMset(s, dir.path());
        tamsel::desk::CountdownWidget form(dir.path(), store);
        form.load();
        Composite composite(form);
        save(QString::fromLatin1(v.name), composite);
        // Unloads and hides the companion before the next variant's widget is built.
        form.unload();
        form.companion().hide();
    }
    struct Settings {
        const char* name;
        bool schedulePanel;
        int customBorder;
    };
    for (const Settings& v : { Settings { "widget-settings-schedule", true, 0 },
             Settings { "widget-settings-options", false, 0 }, Settings { "widget-settings-custom-frame", true, 1 } }) {
        QTemporaryDir dir;
        QTemporaryDir storeDir;
        tamsel::SettingsStore store(storeDir.path());
        // The custom border value goes into the store before the widget exists, so load() picks it
        // up.
        store.setValue(QStringLiteral("tamseldesk"), QStringLiteral("form1.Checkbk1"), QStringLiteral("Value"),
                       QString::number(v.customBorder));
        tamsel::desk::DeskSettings s;
        s.mute = 1;
        tamsel::desk::saveMset(s, dir.path());
        tamsel::desk::CountdownWidget form(dir.path(), store);
        form.load();
        form.schedule().add(QDate(2017, 4, 13), QStringLiteral("妈妈生日"));
        form.schedule().add(QDate(2017, 12, 31), QStringLiteral("跨年"));
        // Three schedule entries, the last with empty text.
        form.schedule().add(QDate(2018, 2, 14), QString());
        // schedulePanel picks which settings page is shown; refresh() makes the schedule panel
        // list the entries just added.
        form.enterSettingsMode(v.schedulePanel);
        form.schedulePanel().refresh();
        save(QString::fromLatin1(v.name), form);
        form.unload();
        form.companion().hide();
    }
    // Drops the fixed clock override set at the top.
    tamsel::platform::resetServices();
}

const bool registered = tamsel::snapshot::add(QStringLiteral("desk"), widgetScenes);

} // namespace
