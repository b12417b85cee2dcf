#include "common/platform/chineseui.h"
#include "common/platform/displayplatform.h"
#include "common/platform/qtimpl.h"
#include "hub/serverform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    tamsel::platform::preferXWaylandOnWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamselhub"));
    tamsel::platform::installCjkFontSubstitutions();
    tamsel::platform::installChineseUi(app);
    tamsel::hub::ServerForm form;
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
