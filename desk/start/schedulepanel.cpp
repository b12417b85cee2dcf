#include "desk/start/schedulepanel.h"

#include "desk/widget/panelbuttons.h"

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
    refresh();
}

void SchedulePanel::refresh()
{
    for (QListWidget* list : {List1, List2}) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(list == List1 ? m_schedule.dates : m_schedule.things);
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
