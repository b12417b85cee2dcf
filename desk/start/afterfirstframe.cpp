/*
 * Defers a piece of work until a window's first paint has been handled, or until a deadline. A
 * watcher owned by the window filters its events and starts the deadline timer. The first paint
 * queues a zero-delay call to the same run step.
 */
#include "desk/start/afterfirstframe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tamsel::desk {
namespace {

class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<void()> work, int latestMs)
        : QObject(&window)
        , m_work(std::move(work))
    {
        window.installEventFilter(this);
        QTimer::singleShot(latestMs, this, &FirstFrameWatch::run);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The frame reaches the screen when this paint has been handled;
        // a queued call runs after that.
        if (event->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, &FirstFrameWatch::run);
        }
        // Returning false lets the window still handle every event, including the paint.
        return false;
    }

private:
    void run()
    {
        // Both the queued paint call and the deadline timer land here; only the first gets
        // through.
        if (m_done)
            return;
        m_done = true;
        parent()->removeEventFilter(this);
        const std::function<void()> work = std::move(m_work);
        deleteLater();
        work();
    }

    std::function<void()> m_work;
    bool m_queued = false;
    bool m_done = false;
};

} // namespace

void afterFirstFrame(QWidget& window, std::function<void()> work, int latestMs)
{
    new FirstFrameWatch(window, std::move(work), latestMs);
}

} // namespace tamsel::desk
