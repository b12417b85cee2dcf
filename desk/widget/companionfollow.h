#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tamsel::desk {

class CompanionWindow;

// Keeps the companion window exactly behind the front window (the widget or
// the calendar), on screen and in the window stack. The window being
// dragged leads and the other follows its move events, so the pair never
// lags a frame behind. A window manager's interactive move may report no
// moves until it ends (openbox), and its release goes to the window manager:
// while a press lasts, 10 ms timers read where the window system has the
// leading window and bring the other one there. In settings mode nothing
// follows.
class CompanionFollow : public QObject {
    Q_OBJECT
public:
    CompanionFollow(CompanionWindow& companion, std::function<bool()> normalMode, QObject* parent = nullptr);

    void setFront(QWidget* front);
    QWidget* front() const { return m_front; }

    // Puts the companion behind the front window now.
    void placeCompanion();

    // A press on the front window (it leads) or on the companion (it leads).
    // The calendar leads in its view without being the front window of the
    // widget's load steps.
    void frontPressed(QWidget* leader = nullptr);
    void companionPressed();
    // Qt's release; the pair keeps following while the window system still
    // has a button held (the release of an interactive move).
    void released();

    QTimer followTimer; // the companion keeps up with the front window
    QTimer leadTimer; // the front window keeps up with the companion

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveCompanionToLeader();
    void moveFrontToCompanion();
    bool buttonHeld() const;
    void stopFollowing();

    CompanionWindow& m_companion;
    QPointer<QWidget> m_front;
    QPointer<QWidget> m_leader; // the window a press on the front side moves
    std::function<bool()> m_normalMode;
    bool m_companionLeads = false;
};

} // namespace tamsel::desk
