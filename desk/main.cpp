#include "common/platform/services.h"
#include "common/platform/systempoweroff.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamseldesk"));
    tamsel::platform::installRealServices();
    QLabel placeholder(QStringLiteral("Tamsel生日"));
    placeholder.setFont(QFont(QStringLiteral("黑体"), 24));
    placeholder.resize(491, 349);
    placeholder.show();
    return app.exec();
}
