#include "desk/widget/fontcombo.h"

#include "common/platform/services.h"

namespace tamsel::desk {

FontCombo::FontCombo(QWidget* parent)
    : QComboBox(parent)
    , m_fill(this)
{
    setMaxVisibleItems(16);
}

void FontCombo::setChosen(const QString& face)
{
    const QSignalBlocker block(this);
    m_chosen = face;
    int index = findText(face, Qt::MatchExactly);
    if (index < 0) {
        insertItem(0, face);
        index = 0;
        if (m_fill.running() && m_insertAt >= 0)
            ++m_insertAt;
    }
    setCurrentIndex(index);
}

void FontCombo::fill()
{
    if (m_filled || m_fill.running())
        return;
    m_families = platform::services().fonts->families();
    m_next = 0;
    m_insertAt = 0;
    m_fill.start(
        [this] {
            if (m_next >= m_families.size())
                return false;
            const QString& face = m_families[m_next++];
            const QSignalBlocker block(this);
            if (face == m_chosen)
                m_insertAt = findText(face, Qt::MatchExactly) + 1; // it keeps its place in the order
            else
                insertItem(m_insertAt++, face);
            return true;
        },
        [this] {
            m_filled = true;
            m_families.clear();
        });
}

void FontCombo::showPopup()
{
    fill();
    QComboBox::showPopup();
}

} // namespace tamsel::desk
