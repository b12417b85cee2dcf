#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tamsel::desk {

class Form2;

// Keeps the companion window exactly behind the front window (the widget or
// the calendar), on screen and in the window stack. The window being
// dragged leads and the other follows its move events, so the pair never
// lags a frame behind. Where a platform delivers no move events during its
// interactive move, 10 ms timers do the following until the release. In
// settings mode nothing follows.
class CompanionFollow : public QObject {
    Q_OBJECT
public:
    CompanionFollow(Form2& companion, std::function<bool()> normalMode, QObject* parent = nullptr);

    void setFront(QWidget* front);
    QWidget* front() const { return m_front; }

    // Puts the companion behind the front window now.
    void f2whdx();

    // A press on the front window (it leads) or on the companion (it leads).
    void frontPressed();
    void companionPressed();
    void released();

    // Platforms whose interactive move reports every position as it goes.
    static bool movesReportedDuringInteractiveMove();

    QTimer Timer1; // follow: the companion keeps up with the front window
    QTimer Timer2; // lead: the front window keeps up with the companion

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Timer1_Timer();
    void Timer2_Timer();

    Form2& m_companion;
    QPointer<QWidget> m_front;
    std::function<bool()> m_normalMode;
    bool m_companionLeads = false;
};

} // namespace tamsel::desk
