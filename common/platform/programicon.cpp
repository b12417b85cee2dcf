#include "common/platform/programicon.h"

#include <QFile>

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
        if (QFile::exists(path))
            builtIn.addFile(path, QSize(side, side));
    }
    return QIcon::fromTheme(program, builtIn);
}

} // namespace tamsel::platform
