/*
 * Each timeout of a zero-interval timer runs steps for up to kSliceMs; the first false from the
 * step stops the fill and calls the end callback.
 */
#include "desk/widget/slicedfill.h"

#include <QElapsedTimer>

namespace tamsel::desk {

SlicedFill::SlicedFill(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &SlicedFill::slice);
}

void SlicedFill::start(Step step, std::function<void()> finished)
{
    m_step = std::move(step);
    m_finished = std::move(finished);
    m_timer.start();
}

void SlicedFill::stop()
{
    m_timer.stop();
    m_step = {};
    m_finished = {};
}

void SlicedFill::finish()
{
    while (m_timer.isActive())
        slice();
}

void SlicedFill::slice()
{
    QElapsedTimer clock;
    clock.start();
    while (m_step && clock.elapsed() < kSliceMs) {
        if (!m_step()) {
            // The callback is taken out before stop() clears it, so it may start a new fill.
            auto done = std::move(m_finished);
            stop();
            if (done)
                done();
            return;
        }
    }
}

} // namespace tamsel::desk
