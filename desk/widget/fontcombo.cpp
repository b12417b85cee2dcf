/*
 * Defers listing the installed fonts until the list is first opened, keeping the chosen face
 * selected throughout without emitting change signals.
 */
#include "desk/widget/fontcombo.h"

#include "common/platform/services.h"
#include "desk/widget/fontchoices.h"

namespace tamsel::desk {

FontCombo::FontCombo(QWidget* parent)
    : QComboBox(parent)
{
    setMaxVisibleItems(16);
}

void FontCombo::setChosen(const QString& face)
{
    // Choosing a face programmatically emits no index change.
    const QSignalBlocker block(this);
    m_chosen = face;
    int index = findText(face, Qt::MatchExactly);
    if (index < 0) {
        // A face not yet listed, for instance before fill, goes to the top so it can be selected.
        insertItem(0, face);
        index = 0;
    }
    setCurrentIndex(index);
}

void FontCombo::fill()
{
    if (m_filled)
        return;
    m_filled = true;
    QStringList faces = fontChoices(platform::services().fonts->families());
    // The chosen face stays listed even when it is not installed.
    if (!m_chosen.isEmpty() && !faces.contains(m_chosen))
        faces.prepend(m_chosen);
    // One insertion: a list of two thousand faces takes a few milliseconds.
    const QSignalBlocker block(this);
    clear();
    addItems(faces);
    // With no chosen face, or one not found, findText gives -1 and the first entry is selected.
    setCurrentIndex(std::max(0, findText(m_chosen, Qt::MatchExactly)));
}

void FontCombo::showPopup()
{
    fill();
    QComboBox::showPopup();
}

} // namespace tamsel::desk
