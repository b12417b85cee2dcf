#include "desk/cycle/cycleprompts.h"

#include "common/store/settingsstore.h"
#include "desk/cycle/cycledata.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace tamsel {

std::optional<QString> ModalCyclePrompts::askPassword(QWidget* parent, const QString& prompt)
{
    QInputDialog box(parent);
    box.setWindowTitle(kDeskStoreApp);
    box.setWindowModality(Qt::ApplicationModal);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Password);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void ModalCyclePrompts::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kDeskStoreApp, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace tamsel
