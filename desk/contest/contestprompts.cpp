/*
 * Shows the contest prompts as Qt dialogs styled by the platform's plain-box helper. Messages and
 * text input carry the fixed program title, while yes/no questions carry the caller's title.
 */
#include "desk/contest/contestprompts.h"

#include "common/platform/plainbox.h"

#include <QInputDialog>
#include <QMessageBox>

namespace tamsel::contest {
namespace {
const QString kTitle = QStringLiteral("tamseldesk");
}

void ModalContestPrompts::showMessage(QWidget* parent, const QString& text)
{
    platform::showPlainMessage(parent, kTitle, text);
}

bool ModalContestPrompts::askYesNo(QWidget* parent, const QString& text, const QString& title, bool enterMeansYes)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    platform::makePlainBox(box, title);
    // The default button decides what Enter answers.
    box.setDefaultButton(enterMeansYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> ModalContestPrompts::askText(QWidget* parent, const QString& prompt)
{
    QInputDialog box(parent);
    platform::makePlainBox(box, kTitle);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    // Cancel or close gives nullopt; an accepted empty entry comes back as an empty string, so
    // callers can tell the two apart.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

} // namespace tamsel::contest
