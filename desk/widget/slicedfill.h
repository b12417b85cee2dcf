#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace tamsel::desk {

// Long lists are filled a slice at a time from the event loop, so that a
// window with 2 000 fonts or 5 000 files to list stays responsive.
class SlicedFill : public QObject {
    Q_OBJECT
public:
    // `step` adds one item and returns false when there is nothing more.
    using Step = std::function<bool()>;

    explicit SlicedFill(QObject* parent = nullptr);

    void start(Step step, std::function<void()> finished = {});
    void stop();
    bool running() const { return m_timer.isActive(); }
    // Runs the rest at once (tests and the end of a fill someone waits for).
    void finish();

    static constexpr int kSliceMs = 4;

private:
    void slice();

    QTimer m_timer;
    Step m_step;
    std::function<void()> m_finished;
};

} // namespace tamsel::desk
