/*
 * Loads, saves and computes the cycle settings. Each field has its own read and write section and
 * key in the store. A stored value replaces the default only when it parses and passes its check.
 * A password held in clear text is turned into a digest on load and again on save. computeCycle
 * places today within a cycle counted from the last start and finds the current or next range.
 * From that range it derives two ovulation days, each with a window, and the line functions format
 * these dates.
 */
#include "desk/cycle/cycledata.h"

#include "common/store/settingsstore.h"
#include "common/text/datetext.h"
#include "common/text/numbers.h"
#include "desk/cycle/passworddigest.h"

#include <algorithm>
#include <array>

namespace tamsel {
namespace {

// Far beyond any real cycle; keeps the day arithmetic well inside 64 bits.
constexpr qint64 kMaxDays = 100'000'000;

// An invalid input stays invalid, and a result that usableCycleDate rejects becomes invalid, so
// every date derived from it is empty too.
QDate plusDays(QDate d, qint64 days)
{
    if (!d.isValid())
        return {};
    const QDate out = d.addDays(days);
    return usableCycleDate(out) ? out : QDate();
}

QString dateText(QDate d)
{
    return text::shortDate(d);
}

// The section names users' stores already hold: read as "Form6.<control>",
// written as "form6.<Control>", the spellings of earlier versions.
struct StoreKey {
    QString readSection;
    QString writeSection;
    QString readKey;
    QString writeKey;
};

const StoreKey kLastStart { QStringLiteral("Form6.DTPicker1"), QStringLiteral("form6.DTPicker1"),
    QStringLiteral("Value"), QStringLiteral("Value") };
const StoreKey kRangeStart { QStringLiteral("Form6.DTPicker2"), QStringLiteral("form6.DTPicker2"),
    QStringLiteral("Value"), QStringLiteral("Value") };
const StoreKey kRangeEnd { QStringLiteral("Form6.DTPicker3"), QStringLiteral("form6.DTPicker3"),
    QStringLiteral("Value"), QStringLiteral("Value") };
const StoreKey kPassword { QStringLiteral("Form6.TEXT1"), QStringLiteral("form6.Text1"), QStringLiteral("TEXT"),
    QStringLiteral("TEXT") };
const StoreKey kCycleLength { QStringLiteral("Form6.TEXT2"), QStringLiteral("form6.Text2"), QStringLiteral("TEXT"),
    QStringLiteral("TEXT") };
const StoreKey kDuration { QStringLiteral("Form6.TEXT3"), QStringLiteral("form6.Text3"), QStringLiteral("TEXT"),
    QStringLiteral("TEXT") };
const StoreKey kAlert { QStringLiteral("Form6.Check1"), QStringLiteral("form6.Check1"), QStringLiteral("value"),
    QStringLiteral("Value") };

QString read(const SettingsStore& store, const StoreKey& key)
{
    return store.value(kDeskStoreApp, key.readSection, key.readKey);
}

bool write(SettingsStore& store, const StoreKey& key, const QString& value)
{
    return store.setValue(kDeskStoreApp, key.writeSection, key.writeKey, value);
}

void readDate(const SettingsStore& store, const StoreKey& key, QDate& field)
{
    // Unparsable or unusable text leaves the field at its default.
    if (const auto parsed = text::parseShortDateTime(read(store, key)); parsed && usableCycleDate(parsed->date))
        field = parsed->date;
}

void readDays(const SettingsStore& store, const StoreKey& key, QString& field)
{
    const QString stored = read(store, key);
    // The stored text itself is kept, not the number parsed from it, and only when that number is
    // at least 1; "0" keeps the default.
    if (!stored.isEmpty() && text::leadingNumber(stored) >= 1)
        field = stored;
}

} // namespace

qint64 cycleNumber(QStringView text)
{
    // The value is rounded to nearest with ties to even, then clamped, so oversized text cannot
    // overflow the day arithmetic.
    return std::clamp<qint64>(text::roundHalfEven(text::leadingNumber(text)), -kMaxDays, kMaxDays);
}

qint64 CycleData::cycleDays() const
{
    return cycleNumber(cycleLength);
}

qint64 CycleData::durationDays() const
{
    return cycleNumber(duration);
}

bool CycleData::alertActive(QDate today) const
{
    // Both ends are inclusive, and alertEnabled must be exactly 1.
    return alertEnabled == 1 && rangeStart.isValid() && rangeEnd.isValid() && rangeStart <= today && today <= rangeEnd;
}

bool CycleData::rangeExpired(QDate today) const
{
    // The range counts as expired only once today lies strictly after its end.
    return alertEnabled == 1 && rangeEnd.isValid() && rangeEnd < today;
}

void CycleData::purge()
{
    password.clear();
    cycleLength = QStringLiteral("0");
    duration = QStringLiteral("0");
    lastStart = rangeStart = rangeEnd = defaultDate();
}

CycleResult computeCycle(QDate lastStart, QDate today, qint64 cycleLength, qint64 duration)
{
    // Clamped again because callers may pass any number, not only values that went through
    // cycleNumber.
    const qint64 c = std::clamp(cycleLength, -kMaxDays, kMaxDays);
    const qint64 d = std::clamp(duration, -kMaxDays, kMaxDays);

    // Position in the current cycle; C++'s % keeps the sign of the day
    // difference, so a last start in the future gives a negative r.
    qint64 r = 0;
    if (c != 0 && lastStart.isValid() && today.isValid())
        r = lastStart.daysTo(today) % c;
    const qint64 k = c - r;

    CycleResult out;
    // r == D is the first day after the period, which belongs to the next
    // cycle as well: otherwise the day after E would "roll forward" to the
    // very range that has just ended.
    out.rangeStart = r >= d ? plusDays(today, k) : plusDays(today, -r);
    // The end is d - 1 days after the start, so d = 5 spans five days inclusive.
    out.rangeEnd = plusDays(out.rangeStart, d - 1);
    out.ovulation1 = plusDays(out.rangeStart, -14);
    // 14 days before the next range's start, which is c days after this one.
    out.ovulation2 = plusDays(out.rangeStart, c - 14);
    out.window1From = plusDays(out.ovulation1, -5);
    // The window runs from 5 days before to 4 days after the ovulation day, ten days in all.
    out.window1To = plusDays(out.ovulation1, 4);
    out.window2From = plusDays(out.ovulation2, -5);
    out.window2To = plusDays(out.ovulation2, 4);
    return out;
}

QString ovulationDayLine(const CycleResult& result)
{
    if (!result.ovulation1.isValid() || !result.ovulation2.isValid())
        return {};
    // If either day is invalid, the result is an empty line, not half a sentence.
    return QStringLiteral("排卵日：") + dateText(result.ovulation1) + QStringLiteral(" 和")
        + dateText(result.ovulation2);
}

QString ovulationWindowLine(const CycleResult& result)
{
    const std::array days { result.window1From, result.window1To, result.window2From, result.window2To };
    // Any window end that plusDays rejected empties the whole line.
    if (std::any_of(days.begin(), days.end(), [](QDate d) { return !d.isValid(); }))
        return {};
    return QStringLiteral("排卵期：") + dateText(result.window1From) + QStringLiteral("至") + dateText(result.window1To)
        + QStringLiteral("    和          ") + dateText(result.window2From) + QStringLiteral("至")
        + dateText(result.window2To);
}

CycleData loadCycleData(SettingsStore& store)
{
    CycleData data;
    readDate(store, kLastStart, data.lastStart);
    readDate(store, kRangeStart, data.rangeStart);
    readDate(store, kRangeEnd, data.rangeEnd);
    data.password = read(store, kPassword);
    readDays(store, kCycleLength, data.cycleLength);
    readDays(store, kDuration, data.duration);
    // Only 0 or 1 replace the default; any other stored value is ignored.
    if (const auto alert = text::parseInt32(read(store, kAlert)); alert && (*alert == 0 || *alert == 1))
        data.alertEnabled = *alert;

    // A password kept in clear text by an earlier version is taken over as
    // the password and leaves the store at once.
    if (!data.password.isEmpty() && !password::isDigest(data.password)) {
        data.password = password::makeDigest(data.password);
        // The write's result is not checked; the data carries the digest either way.
        write(store, kPassword, data.password);
    }
    return data;
}

bool saveCycleData(SettingsStore& store, const CycleData& data)
{
    QString stored = data.password;
    // The digest is applied again here, so clear text never reaches the store, whatever the caller
    // set.
    if (!stored.isEmpty() && !password::isDigest(stored))
        stored = password::makeDigest(stored);
    // Each later line puts write() before && ok, so every field is written even after an earlier
    // failure. The function returns false if any write failed.
    bool ok = write(store, kLastStart, dateText(data.lastStart));
    ok = write(store, kRangeStart, dateText(data.rangeStart)) && ok;
    ok = write(store, kRangeEnd, dateText(data.rangeEnd)) && ok;
    ok = write(store, kPassword, stored) && ok;
    ok = write(store, kCycleLength, data.cycleLength) && ok;
    ok = write(store, kDuration, data.duration) && ok;
    ok = write(store, kAlert, QString::number(data.alertEnabled)) && ok;
    return ok;
}

} // namespace tamsel
