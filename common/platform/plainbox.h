#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace tamsel::platform {

// The boxes of the suite are plain dialogs titled with the program's name:
// no minimise or maximise button, and never a window's changing caption.
void makePlainBox(QDialog& box, const QString& programName);

// An application-modal message box with an OK button.
void showPlainMessage(QWidget* parent, const QString& programName, const QString& text);

} // namespace tamsel::platform
