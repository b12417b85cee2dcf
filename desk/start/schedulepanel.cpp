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
    setObjectName(QStringLiteral("Picture2"));

    Label18 = new QLabel(QStringLiteral("日程计划"), this);
    Label18->setGeometry(twipsRect(2400, 120, 2460, 480));
    Label18->setAlignment(Qt::AlignCenter);
    Label18->setFont(panelFont(18, true));
    // The title sits on any picture: light text with a dark halo.
    Label18->setStyleSheet(QStringLiteral("color: white"));
    auto* halo = new QGraphicsDropShadowEffect(Label18);
    halo->setBlurRadius(6);
    halo->setOffset(0, 0);
    halo->setColor(Qt::black);
    Label18->setGraphicsEffect(halo);

    DTPicker51 = new QDateEdit(QDate(2014, 12, 12), this);
    DTPicker51->setDisplayFormat(QStringLiteral("yyyy/M/d"));
    DTPicker51->setCalendarPopup(true);
    DTPicker51->setGeometry(twipsRect(300, 600, 2100, 360));

    Text51 = new QLineEdit(this);
    Text51->setGeometry(twipsRect(2520, 600, 4440, 360));
    Text51->setPlaceholderText(QStringLiteral("事项"));

    List1 = new QListWidget(this);
    List1->setGeometry(twipsRect(300, 1560, 2100, 3120));
    List2 = new QListWidget(this);
    List2->setGeometry(twipsRect(2520, 1560, 4440, 3120));
    for (QListWidget* list : {List1, List2}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(list, &QListWidget::currentRowChanged, this, &SchedulePanel::selectRow);
    }

    CheckLunar = new QCheckBox(QStringLiteral("农历"), this);
    CheckLunar->setGeometry(twipsRect(2640, 1080, 1200, 360));
    CheckLunar->setFont(panelFont(12, true));
    ComboLunarMonth = new QComboBox(this);
    ComboLunarMonth->setGeometry(twipsRect(300, 600, 1140, 360));
    ComboLunarDay = new QComboBox(this);
    ComboLunarDay->setGeometry(twipsRect(1500, 600, 900, 360));
    for (int day = 1; day <= 30; ++day)
        ComboLunarDay->addItem(lunarDayName({1, day, false}).mid(2), day);
    connect(CheckLunar, &QCheckBox::toggled, this, &SchedulePanel::showLunarChoice);
    showLunarChoice(false);
    refresh();
}

void SchedulePanel::showLunarChoice(bool lunar)
{
    DTPicker51->setVisible(!lunar);
    ComboLunarMonth->setVisible(lunar);
    ComboLunarDay->setVisible(lunar);
    if (!lunar)
        return;
    // The boxes start at the lunar date of the picked day.
    fillLunarMonths();
    if (const auto date = lunarMonthDayOf(DTPicker51->date())) {
        ComboLunarMonth->setCurrentIndex(std::max(0, ComboLunarMonth->findData(lunarRowText({date->month, 1, date->leap}))));
        ComboLunarDay->setCurrentIndex(date->day - 1);
    }
}

void SchedulePanel::fillLunarMonths()
{
    ComboLunarMonth->clear();
    const int leap = lunarLeapMonth(lunarYearOf(DTPicker51->date()));
    for (int month = 1; month <= 12; ++month) {
        for (const bool isLeap : {false, true}) {
            if (isLeap && month != leap)
                continue;
            const LunarMonthDay first{month, 1, isLeap};
            // The name without its day: "八月", "闰四月".
            ComboLunarMonth->addItem(lunarDayName(first).chopped(2), lunarRowText(first));
        }
    }
}

LunarMonthDay SchedulePanel::pickedLunarDate() const
{
    const auto month = parseLunarRow(ComboLunarMonth->currentData().toString());
    LunarMonthDay date = month.value_or(LunarMonthDay{1, 1, false});
    date.day = ComboLunarDay->currentIndex() + 1;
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
    const int lunar = m_schedule.rowCount() - solar;
    QStringList lunarNames;
    for (const QString& row : m_schedule.lunarDates) {
        const auto date = parseLunarRow(row);
        lunarNames.append(date ? lunarDayName(*date) : row);
    }
    const QStringList dates = padded(m_schedule.dates, solar) + padded(lunarNames, lunar);
    const QStringList things = padded(m_schedule.things, solar) + padded(m_schedule.lunarThings, lunar);
    for (QListWidget* list : {List1, List2}) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(list == List1 ? dates : things);
        list->setCurrentRow(m_schedule.selected);
    }
}

void SchedulePanel::selectRow(int row)
{
    // The two lists always select the same row.
    m_schedule.select(row);
    for (QListWidget* list : {List1, List2}) {
        const QSignalBlocker block(list);
        list->setCurrentRow(m_schedule.selected);
    }
}

void SchedulePanel::addEntry()
{
    if (CheckLunar->isChecked())
        m_schedule.addLunar(pickedLunarDate(), Text51->text());
    else
        m_schedule.add(DTPicker51->date(), Text51->text());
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
    if (!m_settingsMode())
        return;
    const QPoint t = event->position().toPoint() * kTwipsPerPixel;
    if (inAddZone(t))
        addEntry();
    else if (inRemoveZone(t))
        removeEntry();
}

} // namespace tamsel::desk
