// A bare Qt window of the widget's size whose label shows the time of day,
// updated every 100 ms: the floor tamseldesk's start-up and memory are
// compared with.

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(491, 349);
    auto* label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(&window))->addWidget(label);

    QTimer tick;
    tick.setInterval(100);
    tick.setTimerType(Qt::CoarseTimer);
    QObject::connect(&tick, &QTimer::timeout, label, [label] {
        label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.z")));
    });
    label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.z")));
    tick.start();
    window.show();
    return QApplication::exec();
}
