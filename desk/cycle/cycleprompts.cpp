/*
 * Provides the modal boxes for the cycle reminder: a masked text input that returns the typed
 * text, or nothing when cancelled, and a plain message box, both set up by the platform helpers
 * under the store's application name.
 */
#include "desk/cycle/cycleprompts.h"

#include "common/platform/plainbox.h"
#include "common/store/settingsstore.h"
#include "desk/cycle/cycledata.h"

#include <QInputDialog>
#include <QLineEdit>

namespace tamsel {

std::optional<QString> ModalCyclePrompts::askPassword(QWidget* parent, const QString& prompt)
{
    QInputDialog box(parent);
    platform::makePlainBox(box, kDeskStoreApp);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Password);
    box.setLabelText(prompt);
    // The box always opens empty, so no earlier answer is offered.
    box.setTextValue(QString());
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void ModalCyclePrompts::showMessage(QWidget* parent, const QString& text)
{
    platform::showPlainMessage(parent, kDeskStoreApp, text);
}

} // namespace tamsel
