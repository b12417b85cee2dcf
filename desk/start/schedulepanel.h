#pragma once

#include "desk/start/schedule.h"
#include "desk/widget/skinnedpanel.h"


#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tamsel::desk {

// The schedule panel of the widget: a date, a text, the two parallel lists
// and the add and remove zones, which act only while the settings panel
// opened from the tray menu is up.
class SchedulePanel : public SkinnedPanel {
    Q_OBJECT
public:
    SchedulePanel(Schedule& schedule, std::function<bool()> settingsMode, QWidget* parent = nullptr);

    // Shows the lists as the schedule holds them.
    void refresh();

    void addEntry();
    void removeEntry();

    QLabel* titleLabel = nullptr;
    QDateEdit* datePicker = nullptr;
    QLineEdit* thingBox = nullptr;
    QListWidget* dateList = nullptr;
    QListWidget* thingList = nullptr;
    // 农历: the entry is a yearly lunar date, picked as month (闰 where the
    // picker's lunar year has its leap month) and day.
    QCheckBox* lunarCheck = nullptr;
    QComboBox* lunarMonthCombo = nullptr;
    QComboBox* lunarDayCombo = nullptr;

    // The lunar month and day the two boxes show.
    LunarMonthDay pickedLunarDate() const;

    // Press zones in twips of the panel.
    static bool inAddZone(QPoint twips);
    static bool inRemoveZone(QPoint twips);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void selectRow(int row);
    void showLunarChoice(bool lunar);
    void fillLunarMonths();

    Schedule& m_schedule;
    std::function<bool()> m_settingsMode;
};

} // namespace tamsel::desk
