/*
 * Reads and writes the relay's remembered settings through a SettingsStore under the app name
 * kApp, in two sections. The boxes section holds the three box texts and the screen-link flag; the
 * judges section holds one host per judge number. A null store makes every read empty and every
 * write do nothing.
 */
#include "hub/relaymemory.h"

#include "common/link/contestlink.h"
#include "common/store/settingsstore.h"

namespace tamsel::hub {
namespace {

const QString kBoxes = QStringLiteral("boxes");
const QString kScreenAddress = QStringLiteral("screenAddress");
const QString kServerPort = QStringLiteral("serverPort");
const QString kLocalPort = QStringLiteral("localPort");
const QString kScreenLink = QStringLiteral("screenLink");
const QString kJudges = QStringLiteral("judges");

} // namespace

RelayMemory::RelayMemory(SettingsStore* store)
    : m_store(store)
{
}

QString RelayMemory::value(const QString& section, const QString& key) const
{
    return m_store ? m_store->value(kApp, section, key) : QString();
}

void RelayMemory::set(const QString& section, const QString& key, const QString& value)
{
    // Each write rewrites the file: only what changed goes out.
    if (m_store && m_store->value(kApp, section, key) != value)
        m_store->setValue(kApp, section, key, value);
}

RelayMemory::Boxes RelayMemory::boxes() const
{
    return {value(kBoxes, kScreenAddress), value(kBoxes, kServerPort), value(kBoxes, kLocalPort)};
}

void RelayMemory::keepBoxes(const Boxes& boxes)
{
    set(kBoxes, kScreenAddress, boxes.screenAddress);
    set(kBoxes, kServerPort, boxes.serverPort);
    set(kBoxes, kLocalPort, boxes.localPort);
}

bool RelayMemory::screenWanted() const
{
    // Only the exact text "1" means wanted; an empty or any other value reads as not wanted.
    return value(kBoxes, kScreenLink) == QStringLiteral("1");
}

void RelayMemory::keepScreenWanted(bool wanted)
{
    set(kBoxes, kScreenLink, wanted ? QStringLiteral("1") : QStringLiteral("0"));
}

std::vector<std::pair<int, QString>> RelayMemory::judges() const
{
    std::vector<std::pair<int, QString>> out;
    // Each number from 1 to kMaxJudges is its own key. Numbers with no stored host are skipped, so
    // the result comes in ascending number order.
    for (int n = 1; n <= link::ContestLink::kMaxJudges; ++n)
        if (const QString host = value(kJudges, QString::number(n)); !host.isEmpty())
            out.emplace_back(n, host);
    return out;
}

void RelayMemory::keepJudge(int number, const QString& address)
{
    // Numbers outside 1 to kMaxJudges are ignored rather than stored.
    if (number >= 1 && number <= link::ContestLink::kMaxJudges)
        set(kJudges, QString::number(number), address);
}

void RelayMemory::forgetJudges()
{
    // The section is removed only when it holds at least one judge in range, sparing a store write
    // when there is nothing to forget.
    if (m_store && !judges().empty())
        m_store->removeSection(kApp, kJudges);
}

} // namespace tamsel::hub
