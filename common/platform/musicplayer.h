#pragma once

#include <QObject>
#include <QString>

namespace tamsel::platform {

// An MP3 player: an enabled flag, an address that starts playing (an empty
// address silences it) and a state-change event. State 1 means stopped.
class MusicPlayer : public QObject {
    Q_OBJECT
public:
    enum State { Undefined = 0, Stopped = 1, Paused = 2, Playing = 3 };

    using QObject::QObject;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setAddress(const QString& path) = 0;
    virtual QString address() const = 0;

signals:
    void stateChanged(int state);
};

} // namespace tamsel::platform
