#pragma once

#include "desk/start/schedule.h"
#include "desk/widget/skinnedpanel.h"


#include <functional>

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

    QLabel* Label18 = nullptr;
    QDateEdit* DTPicker51 = nullptr;
    QLineEdit* Text51 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;

    // Press zones in twips of the panel.
    static bool inAddZone(QPoint twips);
    static bool inRemoveZone(QPoint twips);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void selectRow(int row);

    Schedule& m_schedule;
    std::function<bool()> m_settingsMode;
};

} // namespace tamsel::desk
