#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace tamsel {

class SettingsStore;

// The cycle reminder's record: the last period's start, the predicted range
// S..E, the cycle length C and duration D (texts holding numbers, as typed),
// the alert switch and the password as stored.
struct CycleData {
    static QDate defaultDate() { return QDate(2015, 1, 1); }

    QDate lastStart = defaultDate();
    QDate rangeStart = defaultDate(); // S
    QDate rangeEnd = defaultDate(); // E
    // The password as stored: empty (no password), a digest, or clear text left by
    // an earlier version until it is rewritten.
    QString password;
    QString cycleLength = QStringLiteral("1"); // C
    QString duration = QStringLiteral("1"); // D
    int alertEnabled = 0;

    // C and D as whole numbers (leading-number rule, halves to even).
    qint64 cycleDays() const;
    qint64 durationDays() const;

    // Alert switched on and S <= today <= E.
    bool alertActive(QDate today) const;
    // Alert switched on and E < today: the range is due to roll forward.
    bool rangeExpired(QDate today) const;

    // The "purge" answer: no password, C and D "0", all dates back to the default.
    void purge();

    bool operator==(const CycleData&) const = default;
};

// What the calculate button and the roll-forward produce. A date that could
// not be worked out (out of the calendar's range) is left invalid, and the
// window then leaves the matching control as it was.
struct CycleResult {
    QDate rangeStart; // S
    QDate rangeEnd; // E
    QDate ovulation1; // S - 14
    QDate ovulation2; // S - 14 + C
    QDate window1From, window1To;
    QDate window2From, window2To;
};

// Days outside this span are treated as failures of the date step.
inline bool usableCycleDate(QDate d)
{
    return d.isValid() && d >= QDate(1601, 1, 1) && d <= QDate(9999, 12, 31);
}

// The number a field's text holds, as a whole count of days.
qint64 cycleNumber(QStringView text);

CycleResult computeCycle(QDate lastStart, QDate today, qint64 cycleLength, qint64 duration);

// The ovulation days line: "排卵日：" O1 " 和" O2. Empty when either day is missing.
QString ovulationDayLine(const CycleResult& result);
// The ovulation windows line: "排卵期：" from "至" to "    和          " from "至" to. Empty when a day is missing.
QString ovulationWindowLine(const CycleResult& result);

// The store: application kDeskStoreApp, sections "Form6.<control>" (the names
// users' stores already hold, kept as they are). Loading
// rewrites a clear-text password it finds as a digest straight away.
CycleData loadCycleData(SettingsStore& store);
// Writes all seven entries; a password not yet in digest form is digested
// first. False when any entry could not be written.
bool saveCycleData(SettingsStore& store, const CycleData& data);

} // namespace tamsel
