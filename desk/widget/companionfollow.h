#pragma once

#include "common/platform/x11desktop.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tamsel::desk {

class CompanionWindow;

// Keeps the companion window exactly behind the front window (the widget or
// the calendar): on screen, in size, in the window stack, minimised and
// restored with it. Whoever moves the front window (its own drag, a window
// manager's interactive move, Alt + drag, the keyboard), the companion goes
// where the window system has it, in device pixels, on every move; while
// the companion itself is dragged, the front window goes with it. In
// settings mode nothing follows.
class CompanionFollow : public QObject {
    Q_OBJECT
public:
    CompanionFollow(CompanionWindow& companion, std::function<bool()> normalMode, QObject* parent = nullptr);
    ~CompanionFollow() override;

    // The window the companion lies behind: the widget, or the calendar in
    // its view.
    void setFront(QWidget* front);
    QWidget* front() const { return m_front; }

    // Puts the companion behind the front window now: same place, same size,
    // just below it.
    void placeCompanion();

    // A press on the front window (it leads) or on the companion (it leads
    // until the button is up). A press on the calendar, when given, makes it
    // the front window.
    void frontPressed(QWidget* leader = nullptr);
    void companionPressed();
    // Qt's release; a window manager may still move the window on, and the
    // pair keeps following while the window system has a button held.
    void released();

    // While a press lasts: watches for the end of the button press, which
    // goes to the window manager during its move, and puts the pair
    // together one last time.
    QTimer followTimer; // the front window was pressed
    QTimer leadTimer; // the companion was pressed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A window of the pair is now at `place` (device pixels on X11); the
    // other one goes there when this one leads.
    void windowMoved(QWidget& moved, QPoint place);
    // Where the window system last reported the window, or Qt's place.
    QPoint knownPlace(QWidget& window, const platform::MoveWatch* watch) const;
    void watchMoves(QPointer<platform::MoveWatch>& watch, QWidget& window);
    void followStateOf(QWidget& front);
    bool buttonHeld() const;
    void stopFollowing();
    QWidget* leader() const;
    QWidget* follower() const;

    CompanionWindow& m_companion;
    QPointer<QWidget> m_front;
    QPointer<platform::MoveWatch> m_frontMoves;
    QPointer<platform::MoveWatch> m_companionMoves;
    std::function<bool()> m_normalMode;
    bool m_companionLeads = false;
    std::optional<QPoint> m_sent; // where the follower was last sent
};

} // namespace tamsel::desk
