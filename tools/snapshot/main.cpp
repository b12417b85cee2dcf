/*
 * Gathers picture scenes that other files register by group through add(), then renders the chosen
 * ones. Each scene receives a Saver that polishes and grabs a widget into FOLDER/name.png and
 * counts each picture it writes. Files register through add() from namespace-scope initializers,
 * so add() returns a bool for them to store.
 */
#include "tools/snapshot/snapshot.h"

#include "common/platform/qtimpl.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <map>

namespace tamsel::snapshot {

// A function-local static is built on first use, so add() works from any file's initializer,
// whatever their order.
static std::multimap<QString, Scene>& scenes()
{
    static std::multimap<QString, Scene> all;
    return all;
}

bool add(const QString& group, Scene scene)
{
    scenes().emplace(group, std::move(scene));
    return true;
}

} // namespace tamsel::snapshot

// tamselsnap FOLDER [GROUP...]: renders every registered scene (or only the
// named groups) into FOLDER.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Pictures use the same faces as the running programs.
    tamsel::platform::installCjkFontSubstitutions();
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: tamselsnap FOLDER [GROUP...]\n");
        return 2;
    }
    const QDir folder(args.first());
    const QStringList groups = args.mid(1);
    int saved = 0;
    // A failed save prints nothing and is not counted.
    const tamsel::snapshot::Saver save = [&](const QString& name, QWidget& window) {
        window.ensurePolished();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        if (window.grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
            ++saved;
        }
    };
    // The multimap runs groups in name order; scenes that share a group keep the order they were
    // added.
    for (const auto& [group, scene] : tamsel::snapshot::scenes())
        if (groups.isEmpty() || groups.contains(group))
            scene(save);
    std::printf("%d pictures\n", saved);
    return 0;
}
