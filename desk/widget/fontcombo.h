#pragma once

#include <QComboBox>

namespace tamsel::desk {

// The widget font list. It holds only the chosen face until it is first
// opened, so nothing waits for the installed fonts at start or when the
// panel opens; the first open lists them all before the list drops down,
// so that it drops down at its full height.
class FontCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FontCombo(QWidget* parent = nullptr);

    // The chosen face (kept in the list even when it is not installed).
    void setChosen(const QString& face);
    // Lists the faces if they have not been listed yet.
    void fill();
    bool filled() const { return m_filled; }

    void showPopup() override;

private:
    QString m_chosen;
    bool m_filled = false;
};

} // namespace tamsel::desk
