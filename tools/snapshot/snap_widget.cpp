// Pictures of the widget's settings panel, hint line and caption buttons.

#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/start/countdownwidget.h"
#include "desk/widget/picturechooser.h"
#include "desk/widget/settingspanel.h"
#include "tools/snapshot/deskscene.h"
#include "tools/snapshot/snapshot.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

using namespace tamsel;
using namespace tamsel::desk;

// One loaded widget in a folder of its own.
struct Scene {
    // Declared before store, which is built from storeDir.path() in its default member
    // initialiser.
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    SettingsStore store{storeDir.path()};
    // Held by pointer so it is built in the constructor body, after the store entry is written.
    std::unique_ptr<CountdownWidget> form;

    // Writes the custom-border store entry and a muted settings file with a fixed event date
    // before creating the widget, so load() reads them.
    explicit Scene(DeskHooks hooks = {}, int customBorder = 0)
    {
        store.setValue(QStringLiteral("tamseldesk"), QStringLiteral("form1.Checkbk1"), QStringLiteral("Value"),
                       QString::number(customBorder));
        DeskSettings s;
        s.mute = 1;
        s.eventDate = QDate(2017, 5, 1);
        saveMset(s, dir.path());
        form = std::make_unique<CountdownWidget>(dir.path(), store, std::move(hooks));
        // A no-op message box, so nothing modal stops the scene.
        form->setMessageBox([](const QString&) {});
        form->load();
        // Stopping the tick timer keeps the face from changing between pictures.
        form->tickTimer().stop();
    }
    // Unloads the widget and hides its companion and itself before the folders are removed.
    ~Scene()
    {
        form->unload();
        form->companion().hide();
        form->hide();
    }

    void openSettings()
    {
        form->enterSettingsMode(false);
        // Waits for the panel's fills, then lets events run 400 ms for the folder tree.
        form->settingsPanel().finishFills();
        snapshot::letEventsRun(400); // the folder tree fills in the background
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        // The button is LeftButton whenever any button is held, else NoButton; sendEvent delivers
        // synchronously, so the next save sees the result.
        QMouseEvent event(type, at, form->mapToGlobal(at), held ? Qt::LeftButton : Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
    }
};

void panelScenes(const snapshot::Saver& save)
{
    static snapshot::FixedClock clock;
    platform::services().clock = &clock;
    {
        Scene scene;
        scene.openSettings();
        save(QStringLiteral("widget-settings-panel"), *scene.form);
        // Three scroll positions, each saved as the settings panel alone.
        for (int value : {1, 28, 48}) {
            scene.form->settingsPanel().textColourScroll->setValue(value);
            save(QStringLiteral("widget-colour-%1").arg(value), scene.form->settingsPanel());
        }
        PictureChooser& chooser = scene.form->settingsPanel().chooser();
        // Selecting the item and emitting itemClicked acts as a click; if the file is not listed,
        // the picture is saved without a preview.
        const auto found = chooser.fileList->findItems(QStringLiteral("baobao.jpg"), Qt::MatchExactly);
        if (!found.isEmpty()) {
            chooser.fileList->setCurrentItem(found.front());
            emit chooser.fileList->itemClicked(found.front());
        }
        save(QStringLiteral("widget-picture-previewed"), *scene.form);

        // y = 12 lies on the caption; x = 460 and x = 420 hover two caption buttons, and the one
        // at 460 is then pressed.
        scene.mouse(QEvent::MouseMove, QPointF(460, 12), Qt::NoButton);
        save(QStringLiteral("widget-caption-close-hover"), *scene.form);
        scene.mouse(QEvent::MouseMove, QPointF(420, 12), Qt::NoButton);
        save(QStringLiteral("widget-caption-minimise-hover"), *scene.form);
        scene.mouse(QEvent::MouseButtonPress, QPointF(460, 12), Qt::LeftButton);
        save(QStringLiteral("widget-caption-close-pressed"), *scene.form);
    }
    {
        DeskHooks hooks;
        // A hook that reports a cycle alert as active, together with reminder text, for the hover
        // hint picture.
        hooks.cycleAlertActive = [] { return true; };
        Scene scene(hooks);
        scene.form->face().setText(WidgetFace::Reminder, QStringLiteral("明天是妈妈生日~记得吗？"));
        scene.mouse(QEvent::MouseMove, QPointF(200, 200), Qt::NoButton);
        snapshot::Composite composite(*scene.form);
        save(QStringLiteral("widget-hover-hint"), composite);
    }
    platform::resetServices();
}

// Registered under "desk" as well, beside the widget scenes of the countdown pictures.
const bool registered = snapshot::add(QStringLiteral("desk"), panelScenes);

} // namespace
