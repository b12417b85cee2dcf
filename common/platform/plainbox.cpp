/*
 * Gives a dialog the suite's plain look and modality, and shows a one-button message box dressed
 * that way.
 */
#include "common/platform/plainbox.h"

#include <QDialog>
#include <QMessageBox>

namespace tamsel::platform {

void makePlainBox(QDialog& box, const QString& programName)
{
    box.setWindowTitle(programName);
    // CustomizeWindowHint drops the default decorations, so only the title and close button listed
    // here remain.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setWindowModality(Qt::ApplicationModal);
}

void showPlainMessage(QWidget* parent, const QString& programName, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, programName, text, QMessageBox::Ok, parent);
    makePlainBox(box, programName);
    box.exec();
}

} // namespace tamsel::platform
