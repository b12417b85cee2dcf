#pragma once

#include "desk/widget/slicedfill.h"

#include <QComboBox>

namespace tamsel::desk {

// The widget font list. It holds only the chosen face until it is first
// opened; then the installed faces are added a slice at a time around it,
// so the chosen face stays selected and nothing waits for the font list at
// start or when the panel opens.
class FontCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FontCombo(QWidget* parent = nullptr);

    // The chosen face (kept in the list even when it is not installed).
    void setChosen(const QString& face);
    // Starts filling if it has not been filled yet.
    void fill();
    void finishFill() { m_fill.finish(); }

    void showPopup() override;

private:
    SlicedFill m_fill;
    QString m_chosen;
    QStringList m_families;
    qsizetype m_next = 0;
    int m_insertAt = 0;
    bool m_filled = false;
};

} // namespace tamsel::desk
