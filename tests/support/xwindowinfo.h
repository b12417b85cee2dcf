#pragma once

// What the X server says of a window (xwininfo), not what Qt believes.

#include "tests/support/eventwait.h"

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace tamsel::test {

struct OnScreen {
    QPoint origin{-1, -1}; // absolute upper-left corner; -1,-1 when unknown
    QSize size; // in device pixels, as the origin
    bool viewable = false;
};

// The X server counts device pixels; Qt places windows in device-independent
// ones, the screen's ratio (QT_SCALE_FACTOR) fewer.
inline qreal deviceRatio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

inline QPoint toDevice(QPoint logical)
{
    return (QPointF(logical) * deviceRatio()).toPoint();
}

inline QSize toDevice(QSize logical)
{
    return (QSizeF(logical) * deviceRatio()).toSize();
}

inline OnScreen onScreen(const QWidget& window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    OnScreen s;
    if (!info.waitForStarted(5000) || !waitFor([&] { return info.state() == QProcess::NotRunning; }, 30000))
        return s;
    const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
    const auto x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(out);
    const auto y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(out);
    if (x.hasMatch() && y.hasMatch())
        s.origin = {x.captured(1).toInt(), y.captured(1).toInt()};
    const auto w = QRegularExpression(QStringLiteral("\\bWidth:\\s+(\\d+)")).match(out);
    const auto h = QRegularExpression(QStringLiteral("\\bHeight:\\s+(\\d+)")).match(out);
    if (w.hasMatch() && h.hasMatch())
        s.size = {w.captured(1).toInt(), h.captured(1).toInt()};
    s.viewable = out.contains(QStringLiteral("IsViewable"));
    return s;
}

} // namespace tamsel::test
