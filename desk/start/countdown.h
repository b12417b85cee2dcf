#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace tamsel::desk {

// The texts one tick of the widget produces. Optional fields left empty
// mean "leave the label as it is".
struct CountdownText {
    QString prefix;                   // 还有 / 过去 / 今天 / 就是 / empty
    QString number;                   // also its shadows
    std::optional<QString> unit;
    std::optional<QString> unitShadow;
    std::optional<QString> detail;
    bool detailShown = true;          // the detail line visible
    bool detailShadowHidden = false;  // the detail shadow forced hidden
    bool unitShadowHidden = false;    // the unit shadow forced hidden
    std::optional<QString> caption;   // window caption
};

struct AgeFigures {
    qint64 years = 0;
    int months = 0;
    qint64 days = 0;
};

// Days from today to the event (positive: ahead).
qint64 dayDifference(QDate today, QDate eventDate);

// Age of a past event in years, months and days, with the traditional leap
// adjustment on the last two digits of the year.
AgeFigures ageFigures(QDate today, QDate eventDate);

// "10小时54分50秒": what is left of the day.
QString timeLeftText(QTime now);

CountdownText computeCountdown(QDate today, QTime now, QDate eventDate, bool ageMode,
                               const QString& previousDetail);

// The timed shutdown is due in the second whose "HH:mm:ss" text equals the
// stored time.
bool timedShutdownDue(bool enabled, const QString& shutdownTime, QTime now);

// Fires the timed shutdown once in its matching second, however many ticks
// of the widget fall in that second; the same time on another day fires again.
class ShutdownTrigger {
public:
    bool fire(bool enabled, const QString& shutdownTime, const QDateTime& now);

private:
    QDateTime m_lastSecond;
};

inline const QString kShutdownNotice = QStringLiteral("请注意：时间到，30s后关机！");
inline constexpr int kShutdownDelaySeconds = 30;

} // namespace tamsel::desk
