// Pictures of the countdown widget in its main states.

#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/start/form1.h"
#include "desk/widget/form2.h"
#include "tools/snapshot/snapshot.h"

#include <QPainter>
#include <QTemporaryDir>

namespace {

class FixedClock final : public tamsel::platform::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)); }
    qint64 tickMs() const override { return 0; }
};

struct Variant {
    const char* name;
    QDate event;
    int ageMode;
    int shadow;
    const char* textColour;
};

// The widget over its companion picture, as a person sees it.
class Composite final : public QWidget {
public:
    Composite(tamsel::desk::Form1& form)
        : m_form(form)
    {
        resize(form.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_form.companion().grab());
        p.setOpacity(1.0);
        p.drawPixmap(0, 0, m_form.grab());
    }

private:
    tamsel::desk::Form1& m_form;
};

void widgetScenes(const tamsel::snapshot::Saver& save)
{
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
        tamsel::desk::saveMset(s, dir.path());
        tamsel::desk::Form1 form(dir.path(), store);
        form.Form_Load();
        Composite composite(form);
        save(QString::fromLatin1(v.name), composite);
        form.Form_unLoad();
        form.companion().hide();
    }
    tamsel::platform::resetServices();
}

const bool registered = tamsel::snapshot::add(QStringLiteral("desk"), widgetScenes);

} // namespace
