#include "tools/snapshot/snapshot.h"

#include "common/platform/qtimpl.h"
#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/cycle/cyclewindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The pictures show the same day every time.
class FixedClock final : public tamsel::platform::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)); }
    qint64 tickMs() const override { return 0; }
};

// The cycle reminder as it first opens, and after the calculate button with
// the usual example (last start 2017-03-01, 28-day cycle, 5 days, a password).
const bool registered = tamsel::snapshot::add(QStringLiteral("cycle"), [](const tamsel::snapshot::Saver& save) {
    tamsel::platform::installCjkFontSubstitutions();
    FixedClock clock;
    tamsel::platform::Clock* const realClock = tamsel::platform::services().clock;
    tamsel::platform::services().clock = &clock;
    QTemporaryDir dir;
    tamsel::SettingsStore store(dir.path());
    tamsel::CycleWindow form(store);
    form.load();
    save(QStringLiteral("cycle_fresh"), form);

    form.lastStartPicker->setDate(QDate(2017, 3, 1));
    form.cycleLengthBox->setText(QStringLiteral("28"));
    form.durationBox->setText(QStringLiteral("5"));
    form.passwordBox->setText(QStringLiteral("secret"));
    form.alertCheck->setChecked(true);
    form.calculateButton->click();
    save(QStringLiteral("cycle_calculated"), form);
    tamsel::platform::services().clock = realClock;
});

} // namespace
