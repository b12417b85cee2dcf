// The relay window's side of judges on phones: the panel with the link and
// its QR code, the phone port, and what a joined page does to the judge
// lists, the judge table and the big screen.

#include "hub/relaywindow.h"

#include "common/link/netaddress.h"
#include "common/link/socketarray.h"
#include "common/platform/services.h"
#include "hub/phonejudges.h"
#include "hub/phonepanel.h"
#include "hub/phonewire.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tamsel::hub {
namespace {

// The phone port box's name as it reads at the start of the status-line messages about it.
constexpr QStringView kPhonePort = u"手机端口";

// How a phone judge's address reads in the lists and the judge table.
QString phoneAddress(const QString& address)
{
    // The prefix keeps a phone judge apart from a desktop judge at the same address in the lists
    // and the table.
    return QStringLiteral("手机 ") + address;
}

} // namespace

void RelayWindow::buildPhones()
{
    // Phone judges draw their numbers from the same roster as desktop judges, so one number is
    // never held twice.
    phoneJudges = new PhoneJudges(m_relay.roster(), this);
    phoneJudges->setObjectName(QStringLiteral("phoneJudges"));
    phonePanel = new PhonePanel(this);
    phonePanel->setAddresses(link::localAddresses());
    // judgeLinks must already exist, since it is dereferenced here. The lambda looks up
    // phoneJudges only when judge n's channel is asked for.
    m_channels = std::make_unique<JudgeChannels>(*judgeLinks, [this](int n) { return phoneJudges->channel(n); });
    phoneJudges->forwardVote = [this](int number, bool agree) { return onPhoneVote(number, agree); };

    connect(phoneJudges, &PhoneJudges::seated, this, &RelayWindow::onPhoneSeated);
    connect(phoneJudges, &PhoneJudges::refused, this, &RelayWindow::onPhoneRefused);
    // A phone that leaves frees its number the same way a closed desktop link does.
    connect(phoneJudges, &PhoneJudges::left, this, [this](int) { freeLostNumbers(); });
    // The pause stands in the status line under phoneJudges' own key; an empty text clears only
    // that problem.
    connect(phoneJudges, &PhoneJudges::acceptPausedChanged, this,
        [this](bool paused) { report(phoneJudges, paused ? QStringLiteral("系统资源不足：暂停接受手机连接") : QString()); });
    // A port typed in takes effect when the operator leaves the box; editing it clears the box's
    // old problem.
    connect(phonePanel->phonePortBox, &QLineEdit::editingFinished, this, &RelayWindow::listenForPhones);
    connect(phonePanel->phonePortBox, &QLineEdit::textEdited, this, [this] { report(phonePanel->phonePortBox, {}); });
    connect(phonePanel->phoneAddressCombo, &QComboBox::currentIndexChanged, this, &RelayWindow::showPhoneLink);
    // Locking and a new code both change what the shown link and its QR code carry.
    connect(phonePanel->lockPhonesButton, &QPushButton::toggled, this, [this](bool locked) {
        phoneJudges->setLocked(locked);
        showPhoneLink();
    });
    connect(phonePanel->newCodeButton, &QPushButton::clicked, this, [this] {
        phoneJudges->renewCode();
        showPhoneLink();
    });
    // Shown before any listening, so the panel starts with the box's port or the default.
    showPhoneLink();
}

void RelayWindow::listenForPhones()
{
    const link::Checked<quint16> port = phonewire::checkPortBox(kPhonePort, phonePanel->phonePortBox->text());
    // An empty problem clears the box's earlier complaint; a bad port leaves the listener as it
    // was.
    report(phonePanel->phonePortBox, port.problem);
    if (!port)
        return;
    if (!phoneJudges->listen(*port)) {
        report(phonePanel->phonePortBox,
            QStringLiteral("%1%2无法使用：%3").arg(kPhonePort).arg(*port).arg(phoneJudges->errorString()));
    }
    // Shown either way, so the link always reflects the port actually in use.
    showPhoneLink();
}

void RelayWindow::showPhoneLink()
{
    const link::Checked<quint16> box = phonewire::checkPortBox(kPhonePort, phonePanel->phonePortBox->text());
    // The port really listened on comes first, then a valid box value, then the default. Example:
    // not listening and the box reads "abc", so kDefaultPort is shown.
    const quint16 port = phoneJudges->listening() ? phoneJudges->port() : box ? *box : phonewire::kDefaultPort;
    phonePanel->showLink(phonewire::joinLink(phonePanel->chosenAddress(), port, phoneJudges->seats().code()),
        phoneJudges->seats().locked());
}

void RelayWindow::onPhoneSeated(int number, const QString& address)
{
    // The slot lines must exist before setSlotLine can write to line number − 1.
    ensureSlot(number);
    setSlotLine(judgeAddressList, number, phoneAddress(address));
    setSlotLine(judgeStateList, number, RelayState::greetedLine(number));
    m_board.connected(number, phoneAddress(address), platform::services().clock->now());
    showJudgeRow(number);
}

// Full takes the refusal line below the judges' lines; Locked and AddressFull go to the status
// line; the other outcomes show nothing.
void RelayWindow::onPhoneRefused(const QString& address, PhoneSeats::Outcome why)
{
    switch (why) {
    case PhoneSeats::Outcome::Full:
        showRefusal(address);
        break;
    case PhoneSeats::Outcome::Locked:
        statusLine->setText(QStringLiteral("已锁定手机加入，已拒绝%1的新手机").arg(address));
        break;
    case PhoneSeats::Outcome::AddressFull:
        statusLine->setText(QStringLiteral("%1已有%2位手机评委，已拒绝再加入").arg(address).arg(PhoneSeats::kPerAddress));
        break;
    case PhoneSeats::Outcome::Revoked:
    case PhoneSeats::Outcome::UnknownKey:
    case PhoneSeats::Outcome::Seated:
        break;
    }
}

bool RelayWindow::onPhoneVote(int number, bool agree)
{
    // The seat's number, never the page's: the same bytes as a desktop judge's vote.
    const bool delivered = linked();
    forwardVote(number, RelayState::vote(number, agree));
    return delivered;
}

} // namespace tamsel::hub
