/*
 * Builds the schedule panel's widgets on a SkinnedPanel and keeps them in step with a Schedule
 * held by reference. refresh rebuilds both list widgets from the schedule, padding the shorter
 * list of each pair, and then sets the selection again. A row picked in either list goes through
 * Schedule::select and is copied to the other list. The 农历 box swaps the date picker for month and
 * day boxes filled from the picked day's lunar year. Presses do anything only while settingsMode
 * returns true; they go by twips zone to addEntry or removeEntry, and each of those ends with
 * refresh.
 */
#include "desk/start/schedulepanel.h"

#include "desk/widget/panelbuttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace tamsel::desk {

SchedulePanel::SchedulePanel(Schedule& schedule, std::function<bool()> settingsMode, QWidget* parent)
    : SkinnedPanel({{920, 1080, 860, 360, 950, 1060, u"添加"}, {4220, 1080, 860, 360, 4270, 1060, u"删除"}},
                   panelFont(18, true), parent)
    , m_schedule(schedule)
    , m_settingsMode(std::move(settingsMode))
{
    setObjectName(QStringLiteral("schedulePanel"));

    titleLabel = new QLabel(QStringLiteral("日程计划"), this);
    titleLabel->setGeometry(twipsRect(2400, 120, 2460, 480));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(panelFont(18, true));
    // The title sits on any picture: light text with a dark halo.
    titleLabel->setStyleSheet(QStringLiteral("color: white"));
    // The effect is created with the label as its parent.
    auto* halo = new QGraphicsDropShadowEffect(titleLabel);
    halo->setBlurRadius(6);
    halo->setOffset(0, 0);
    halo->setColor(Qt::black);
    titleLabel->setGraphicsEffect(halo);

    datePicker = new QDateEdit(QDate(2014, 12, 12), this);
    datePicker->setDisplayFormat(QStringLiteral("yyyy/M/d"));
    datePicker->setCalendarPopup(true);
    datePicker->setGeometry(twipsRect(300, 600, 2100, 360));

    thingBox = new QLineEdit(this);
    thingBox->setGeometry(twipsRect(2520, 600, 4440, 360));
    thingBox->setPlaceholderText(QStringLiteral("事项"));

    dateList = new QListWidget(this);
    dateList->setGeometry(twipsRect(300, 1560, 2100, 3120));
    thingList = new QListWidget(this);
    thingList->setGeometry(twipsRect(2520, 1560, 4440, 3120));
    for (QListWidget* list : {dateList, thingList}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Both lists send row changes to selectRow, so a single selection is shared by both.
        connect(list, &QListWidget::currentRowChanged, this, &SchedulePanel::selectRow);
    }

    lunarCheck = new QCheckBox(QStringLiteral("农历"), this);
    // As high as its bold text needs.
    lunarCheck->setGeometry(twipsRect(2640, 1080, 1200, 420));
    lunarCheck->setFont(panelFont(12, true));
    lunarMonthCombo = new QComboBox(this);
    // The two combos take the picker's place: the picker spans x 300 to 2400, and the combos span
    // 300 to 1440 and 1500 to 2400. Only one of the two is ever visible.
    lunarMonthCombo->setGeometry(twipsRect(300, 600, 1140, 360));
    lunarDayCombo = new QComboBox(this);
    lunarDayCombo->setGeometry(twipsRect(1500, 600, 900, 360));
    for (int day = 1; day <= 30; ++day)
        lunarDayCombo->addItem(lunarDayName({1, day, false}).mid(2), day);
    connect(lunarCheck, &QCheckBox::toggled, this, &SchedulePanel::showLunarChoice);
    // The panel starts in Gregorian mode.
    showLunarChoice(false);
    refresh();
}

void SchedulePanel::showLunarChoice(bool lunar)
{
    datePicker->setVisible(!lunar);
    lunarMonthCombo->setVisible(lunar);
    lunarDayCombo->setVisible(lunar);
    if (!lunar)
        return;
    // The boxes start at the lunar date of the picked day.
    fillLunarMonths();
    if (const auto date = lunarMonthDayOf(datePicker->date())) {
        lunarMonthCombo->setCurrentIndex(
            std::max(0, lunarMonthCombo->findData(lunarRowText({ date->month, 1, date->leap }))));
        // Day d sits at index d-1, because the combo holds days 1 to 30.
        lunarDayCombo->setCurrentIndex(date->day - 1);
    }
}

void SchedulePanel::fillLunarMonths()
{
    lunarMonthCombo->clear();
    // The lunar year of the picked day is used, not its solar year; a leap month of 0 adds no 闰
    // item.
    const int leap = lunarLeapMonth(lunarYearOf(datePicker->date()));
    for (int month = 1; month <= 12; ++month) {
        for (const bool isLeap : {false, true}) {
            if (isLeap && month != leap)
                continue;
            const LunarMonthDay first{month, 1, isLeap};
            // The name without its day: "八月", "闰四月".
            lunarMonthCombo->addItem(lunarDayName(first).chopped(2), lunarRowText(first));
        }
    }
}

LunarMonthDay SchedulePanel::pickedLunarDate() const
{
    const auto month = parseLunarRow(lunarMonthCombo->currentData().toString());
    // If the month combo has no parsable data, the ordinary first month is used.
    LunarMonthDay date = month.value_or(LunarMonthDay{1, 1, false});
    date.day = lunarDayCombo->currentIndex() + 1;
    return date;
}

void SchedulePanel::refresh()
{
    // Gregorian rows first, then the lunar ones read out in Chinese; the
    // shorter list of a pair is padded so that rows stay side by side.
    const auto padded = [](QStringList rows, qsizetype size) {
        while (rows.size() < size)
            rows.append(QString());
        return rows;
    };
    const int solar = m_schedule.solarRows();
    // The number of lunar rows, the longer of the two lunar lists.
    const int lunar = m_schedule.rowCount() - solar;
    QStringList lunarNames;
    for (const QString& row : m_schedule.lunarDates) {
        const auto date = parseLunarRow(row);
        // A row that does not parse is shown as stored.
        lunarNames.append(date ? lunarDayName(*date) : row);
    }
    const QStringList dates = padded(m_schedule.dates, solar) + padded(lunarNames, lunar);
    const QStringList things = padded(m_schedule.things, solar) + padded(m_schedule.lunarThings, lunar);
    for (QListWidget* list : {dateList, thingList}) {
        // Blocking signals keeps clear and setCurrentRow from reaching selectRow while the list is
        // being rebuilt.
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(list == dateList ? dates : things);
        // A selection of -1 leaves the list with no current row.
        list->setCurrentRow(m_schedule.selected);
    }
}

void SchedulePanel::selectRow(int row)
{
    // The two lists always select the same row.
    m_schedule.select(row);
    for (QListWidget* list : {dateList, thingList}) {
        // Blocking signals keeps setting the row from calling selectRow again.
        const QSignalBlocker block(list);
        list->setCurrentRow(m_schedule.selected);
    }
}

void SchedulePanel::addEntry()
{
    if (lunarCheck->isChecked())
        m_schedule.addLunar(pickedLunarDate(), thingBox->text());
    else
        m_schedule.add(datePicker->date(), thingBox->text());
    refresh();
}

void SchedulePanel::removeEntry()
{
    m_schedule.removeSelected();
    refresh();
}

bool SchedulePanel::inAddZone(QPoint t)
{
    return t.x() > 920 && t.x() < 2320 && t.y() > 1080 && t.y() <= 1440;
}

bool SchedulePanel::inRemoveZone(QPoint t)
{
    return t.x() > 4220 && t.x() < 5420 && t.y() > 1080 && t.y() <= 1440;
}

void SchedulePanel::mousePressEvent(QMouseEvent* event)
{
    // Outside settings mode a press does nothing.
    if (!m_settingsMode())
        return;
    // The press position is scaled from pixels to twips before the zone tests.
    const QPoint t = event->position().toPoint() * kTwipsPerPixel;
    if (inAddZone(t))
        addEntry();
    else if (inRemoveZone(t))
        removeEntry();
}

} // namespace tamsel::desk
