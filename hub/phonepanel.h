#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsel::hub {

// The relay's controls for judges on phones: the join link and its QR
// code, the phone port, the address the link names (where this computer
// has several networks), and the lock and new-code buttons.
class PhonePanel : public QGroupBox {
    Q_OBJECT

public:
    explicit PhonePanel(QWidget* parent = nullptr);

    // Pixels per QR module: a phone camera reads it from across a desk.
    static constexpr int kModulePixels = 4;

    // Shows the link as text and as a QR code, and whether joins are open.
    void showLink(const QString& link, bool locked);
    // The addresses the link may name; the choice shows only when there are several.
    void setAddresses(const QStringList& addresses);
    QString chosenAddress() const;

    QLabel* phoneCodePicture = nullptr;
    QLabel* phoneLinkLabel = nullptr;
    QLabel* phonePortCaption = nullptr; // 手机端口
    QLineEdit* phonePortBox = nullptr;
    QLabel* phoneAddressCaption = nullptr;
    QComboBox* phoneAddressCombo = nullptr;
    QPushButton* lockPhonesButton = nullptr; // 锁定手机加入, held down while locked
    QPushButton* newCodeButton = nullptr;    // 更换二维码
    QLabel* phoneJoinLabel = nullptr;        // whether new phones may join
};

} // namespace tamsel::hub
