#include "common/platform/programicon.h"

#include <QPixmap>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: outside ours.
static void initProgramIcons()
{
    Q_INIT_RESOURCE(programicons);
}

namespace tamsel::platform {

QIcon programIcon(const QString& program)
{
    initProgramIcons();
    QIcon builtIn;
    for (const int side : {16, 32, 48, 64, 128}) {
        const QString path = QStringLiteral(":/icons/%1-%2.png").arg(program).arg(side);
        // Read as the PNG it is: QIcon::addFile would first ask the MIME
        // database, which costs every start its cache and a regex engine.
        const QPixmap picture(path, "PNG");
        if (!picture.isNull())
            builtIn.addPixmap(picture);
    }
    return QIcon::fromTheme(program, builtIn);
}

} // namespace tamsel::platform
