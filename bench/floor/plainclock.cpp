// A plain Qt clock as large as the contest clock: full screen, a big
// "h:mm:ss" label set once a second and a ":cc" label set every hundredth by
// one 10 ms precise timer. The clock probe measures the contest window
// counting beside it, in the same run.
//
// tamselclockfloor [WIDTHxHEIGHT]   (1920x1080 when not given)

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList size = QApplication::arguments().value(1, QStringLiteral("1920x1080")).split(u'x');
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    const double sx = width / 1366.0;

    QWidget window;
    window.setWindowTitle(QStringLiteral("clock floor"));
    window.setGeometry(0, 0, width, height);
    window.setPalette(QPalette(QColor(208, 233, 248)));
    QFont big(QStringLiteral("黑体"), int(sx * 150), QFont::Bold);
    QFont small(QStringLiteral("黑体"), int(sx * 75), QFont::Bold);
    QLabel clock(&window);
    clock.setFont(big);
    clock.setGeometry(width / 8, height * 12 / 30, int(sx * 944), int(height / 768.0 * 308));
    QLabel hundredths(&window);
    hundredths.setFont(small);
    hundredths.setGeometry(clock.geometry().right() + 1, height * 15 / 30, int(height / 768.0 * 193),
        QFontMetrics(small).height());

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 cs = elapsed.elapsed() / 10;
        const qint64 s = cs / 100;
        const QString hms = QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60).arg(s % 60);
        if (clock.text() != hms)
            clock.setText(hms);
        hundredths.setText(u':' + QString::number(cs % 100));
    });
    tick.start(10);
    window.showFullScreen();
    return QApplication::exec();
}
