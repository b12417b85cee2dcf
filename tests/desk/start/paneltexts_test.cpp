// Every text of the two panels is whole: each label, option and drawn
// button shows all of its text, at the design size and on a HiDPI screen
// (start_view_scale2_test runs these at QT_SCALE_FACTOR=2).

#include "desk/settings/desksettings.h"
#include "desk/start/schedule.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/settingspanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

std::string describe(const QWidget& w)
{
    return (w.objectName().isEmpty() ? std::string(w.metaObject()->className()) : w.objectName().toStdString());
}

// The controls that carry a text of their own, as the panel shows them.
void expectWholeTexts(SkinnedPanel& panel)
{
    panel.show();
    for (QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(&panel))
            continue;
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const auto* date = qobject_cast<QDateEdit*>(w);
        if ((label == nullptr || label->text().isEmpty()) && button == nullptr && date == nullptr)
            continue;
        // A folder path is as long as the folder's; it shows what fits.
        if (w->objectName() == QStringLiteral("folderPathLabel"))
            continue;
        SCOPED_TRACE(describe(*w));
        const QSize needed = date != nullptr
            ? QSize(date->fontMetrics().horizontalAdvance(QStringLiteral("2049/12/31")) + 30, date->sizeHint().height())
            : w->sizeHint();
        EXPECT_LE(needed.width(), w->width());
        EXPECT_LE(needed.height(), w->height());
    }
    // The drawn buttons: the whole caption on its face, the face inside the
    // panel and clear of every control.
    for (const PanelButton& b : panel.buttons()) {
        SCOPED_TRACE(QString::fromUtf16(b.caption).toStdString() + " at " + std::to_string(b.left));
        const QRect face = buttonFace(b, panel.captionFont());
        EXPECT_TRUE(QRectF(face).contains(captionInk(b, panel.captionFont())));
        EXPECT_TRUE(panel.rect().contains(face));
        for (const QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisibleTo(&panel)) {
                EXPECT_FALSE(w->geometry().intersects(face)) << "covers " << describe(*w);
            }
        }
    }
}

} // namespace

TEST(PanelTexts, SettingsPanelShowsEveryTextWhole)
{
    DeskSettings settings;
    settings.eventDate = QDate(2049, 12, 31);
    SettingsPanel panel(settings, [] { return true; });
    panel.showSettings(QString());
    expectWholeTexts(panel);
}

TEST(PanelTexts, SchedulePanelShowsEveryTextWhole)
{
    Schedule schedule;
    for (const bool lunar : {false, true}) {
        SCOPED_TRACE(lunar ? "lunar" : "solar");
        SchedulePanel panel(schedule, [] { return true; });
        panel.lunarCheck->setChecked(lunar);
        expectWholeTexts(panel);
    }
}
