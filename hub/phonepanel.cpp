/*
 * A group box that lets phone judges join. It shows the join link as text and as a QR picture,
 * along with a port box, a choice of local address, lock and new-code buttons and a hint line.
 * showLink redraws the link, the picture and the hint together. setAddresses refills the address
 * list and keeps the current choice when it is still listed.
 */
#include "hub/phonepanel.h"

#include "hub/phonewire.h"
#include "hub/qrcode.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tamsel::hub {
namespace {

// Four modules of white around the code, as readers expect.
constexpr int kQuietModules = 4;

// Each dark module becomes a kModulePixels square of black on white, shifted by the quiet zone.
// For a 21-module code, the side is (21 + 8) × kModulePixels. A matrix of size 0 gives a null
// pixmap, so the label shows no picture.
QPixmap qrPicture(const QString& text)
{
    const QrMatrix m = qrMatrix(text.toUtf8());
    if (m.size == 0)
        return {};
    const int side = (m.size + 2 * kQuietModules) * PhonePanel::kModulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < m.size; ++y) {
        for (int x = 0; x < m.size; ++x) {
            if (!m.at(x, y))
                continue;
            for (int dy = 0; dy < PhonePanel::kModulePixels; ++dy) {
                // Format_RGB32 stores one QRgb per pixel, so a scanline can be written as an array
                // of QRgb.
                auto* line = reinterpret_cast<QRgb*>(
                    image.scanLine((y + kQuietModules) * PhonePanel::kModulePixels + dy));
                for (int dx = 0; dx < PhonePanel::kModulePixels; ++dx)
                    line[(x + kQuietModules) * PhonePanel::kModulePixels + dx] = qRgb(0, 0, 0);
            }
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

PhonePanel::PhonePanel(QWidget* parent)
    : QGroupBox(QStringLiteral("手机评委：扫描二维码加入"), parent)
{
    phoneCodePicture = new QLabel(this);
    phoneCodePicture->setAlignment(Qt::AlignCenter);
    phoneLinkLabel = new QLabel(this);
    phoneLinkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    phonePortCaption = new QLabel(QStringLiteral("手机端口"), this);
    phonePortBox = new QLineEdit(QString::number(phonewire::kDefaultPort), this);
    phonePortCaption->setBuddy(phonePortBox);
    phoneAddressCaption = new QLabel(QStringLiteral("本机地址"), this);
    phoneAddressCombo = new QComboBox(this);
    phoneAddressCaption->setBuddy(phoneAddressCombo);
    lockPhonesButton = new QPushButton(QStringLiteral("锁定手机加入"), this);
    lockPhonesButton->setCheckable(true);
    newCodeButton = new QPushButton(QStringLiteral("更换二维码"), this);
    phoneJoinLabel = new QLabel(this);
    phoneJoinLabel->setWordWrap(true);

    // Each control gets a fixed object name, so it can be found by name.
    const std::pair<QObject*, const char16_t*> names[] = {{this, u"phonePanel"},
        {phoneCodePicture, u"phoneCodePicture"}, {phoneLinkLabel, u"phoneLinkLabel"},
        {phonePortCaption, u"phonePortCaption"}, {phonePortBox, u"phonePortBox"},
        {phoneAddressCaption, u"phoneAddressCaption"}, {phoneAddressCombo, u"phoneAddressCombo"},
        {lockPhonesButton, u"lockPhonesButton"}, {newCodeButton, u"newCodeButton"},
        {phoneJoinLabel, u"phoneJoinLabel"}};
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromUtf16(name));

    const QFontMetrics fm = fontMetrics();
    // Wide enough for the five digits of the largest port plus about four more average characters.
    phonePortBox->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("65535")) + fm.averageCharWidth() * 4);
    auto* boxes = new QGridLayout;
    boxes->addWidget(phonePortCaption, 0, 0);
    boxes->addWidget(phonePortBox, 0, 1);
    boxes->addWidget(phoneAddressCaption, 1, 0);
    boxes->addWidget(phoneAddressCombo, 1, 1);
    boxes->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lockPhonesButton);
    buttons->addWidget(newCodeButton);
    auto* side = new QVBoxLayout;
    side->addWidget(phoneLinkLabel);
    side->addLayout(boxes);
    side->addLayout(buttons);
    side->addWidget(phoneJoinLabel);
    side->addStretch(1);
    auto* all = new QHBoxLayout(this);
    all->addWidget(phoneCodePicture, 0, Qt::AlignTop);
    all->addLayout(side, 1);
    setAddresses({});
}

void PhonePanel::showLink(const QString& link, bool locked)
{
    phoneLinkLabel->setText(link);
    phoneCodePicture->setPixmap(qrPicture(link));
    phoneJoinLabel->setText(locked ? QStringLiteral("已锁定：新手机不能加入，已加入的手机可以重新连接。")
                                   : QStringLiteral("新评委用手机扫码即可加入，编号与电脑评委统一分配。"));
}

void PhonePanel::setAddresses(const QStringList& addresses)
{
    const QString chosen = chosenAddress();
    // Signals are blocked while the list is cleared and refilled, so the refill does not report
    // choice changes.
    const QSignalBlocker quiet(phoneAddressCombo);
    phoneAddressCombo->clear();
    phoneAddressCombo->addItems(addresses.isEmpty() ? QStringList{QStringLiteral("127.0.0.1")} : addresses);
    // The earlier choice is kept when it is still listed. Otherwise the combo stays on whatever
    // addItems selected.
    if (const int keep = phoneAddressCombo->findText(chosen); keep >= 0)
        phoneAddressCombo->setCurrentIndex(keep);
    // The address caption and combo are shown only when there are two or more addresses to choose
    // from.
    const bool several = phoneAddressCombo->count() > 1;
    phoneAddressCaption->setVisible(several);
    phoneAddressCombo->setVisible(several);
}

QString PhonePanel::chosenAddress() const
{
    return phoneAddressCombo->currentText();
}

} // namespace tamsel::hub
