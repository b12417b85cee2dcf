// A bare Qt window of the widget's size whose label shows the time of day,
// updated every 100 ms: the floor tamseldesk's start-up and memory are
// compared with. Built twice: with Latin digits in the default face
// (tamselfloor), and with Chinese text in the CJK face the widget's 黑体
// resolves to (tamselfloorcjk), the cost every Chinese program pays.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QString shownText()
{
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.z"));
#ifdef TAMSEL_FLOOR_CHINESE
    return QStringLiteral("距离 还有 365 天\n") + time;
#else
    return time;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(491, 349);
    auto* label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
#ifdef TAMSEL_FLOOR_CHINESE
    // The faces 黑体 stands for on Debian, in the program's order.
    QFont face;
    face.setFamilies({ QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei") });
    face.setPointSize(36);
    label->setFont(face);
#endif
    (new QVBoxLayout(&window))->addWidget(label);

    QTimer tick;
    tick.setInterval(100);
    tick.setTimerType(Qt::CoarseTimer);
    QObject::connect(&tick, &QTimer::timeout, label, [label] { label->setText(shownText()); });
    label->setText(shownText());
    tick.start();
    window.show();
    return QApplication::exec();
}
