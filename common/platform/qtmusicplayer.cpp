#include "common/platform/musicengine.h"
#include "common/platform/qtimpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tamsel::platform {

QtMusicPlayer::QtMusicPlayer(QObject* parent)
    : MusicPlayer(parent)
{
}

QtMusicPlayer::~QtMusicPlayer() = default;

void QtMusicPlayer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        silence();
}

void QtMusicPlayer::setAddress(const QString& path)
{
    m_address = path;
    if (path.isEmpty()) {
        silence();
        return;
    }
    if (m_enabled && engine() != nullptr)
        m_engine->play(path);
}

void QtMusicPlayer::silence()
{
    if (m_engine)
        m_engine->stop();
}

MusicEngine* QtMusicPlayer::engine()
{
    if (m_engine)
        return m_engine.get();
    if (m_create == nullptr && !m_moduleMissing) {
        // Beside the program (the build, a portable copy), else where an
        // installed copy keeps it relative to the program's folder.
        const QString programDir = QCoreApplication::applicationDirPath();
        for (const QString& dir : {programDir, programDir + QStringLiteral("/" TAMSEL_MUSIC_FROM_PROGRAM)}) {
            m_module.setFileName(QDir(dir).filePath(QString::fromLatin1(kMusicModuleName)));
            if (m_module.load())
                break;
        }
        m_create = reinterpret_cast<CreateMusicEngine>(m_module.resolve(kCreateMusicEngine));
        m_moduleMissing = m_create == nullptr;
    }
    if (m_create != nullptr)
        m_engine.reset(m_create([this](int state) { onEngineState(state); }));
    return m_engine.get();
}

void QtMusicPlayer::onEngineState(int state)
{
    emit stateChanged(state);
    // A finished or silenced song gives back its player and sound output;
    // not from inside the player's own signal, and not if a new sound has
    // started in the meantime.
    if (state == Stopped)
        QTimer::singleShot(0, this, [this] {
            if (m_engine && !m_engine->playing()) {
                m_engine.reset();
#ifdef __GLIBC__
                // The decoder's buffers went back to the heap; hand them on
                // to the system, since the program idles on for hours.
                malloc_trim(0);
#endif
            }
        });
}

} // namespace tamsel::platform
