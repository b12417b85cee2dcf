// The contest window's layout: the proportions for the drawing size, the
// parts grown on a big screen, normal and full screen.

#include "desk/contest/contestwindow.h"
#include "desk/contest/contestwindowsizes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace tamsel::contest {

using namespace sizes;

void ContestWindow::rememberInitialSize()
{
    m_initial = size();
}

void ContestWindow::applyLayout()
{
    LayoutInput in;
    in.drawing = size();
    in.initial = m_initial;
    in.factors = m_factors;
    in.title = titleLabel->size();
    in.speaker = speakerLabel->size();
    const ContestLayout l = layOutContest(in);
    clockLabel->setGeometry(l.clock);
    clockLabel->setFont(displayFont(l.clockFontSize));
    hundredthsLabel->setFont(displayFont(l.hundredthsFontSize));
    // The hundredths' box is shorter than its font: it grows to show the digits whole.
    hundredthsLabel->setGeometry(
        l.hundredths.adjusted(0, 0, 0, std::max(0, hundredthsLabel->fontMetrics().height() - l.hundredths.height())));
    titleLabel->setGeometry(l.title);
    speakerLabel->setGeometry(l.speaker);
    settingsButton->move(l.settings);
    resetButton->move(l.reset);
    recordButton->move(l.record);
    stopButton->move(l.stop);
    startButton->move(l.start);
    settingsPanel->move(l.panel);
    // Bottom right, beside the settings panel, so that the panel never hides it.
    const int statusLeft = l.panel.x() + settingsPanel->width() + scaled(12, m_uiScale);
    statusLine->setGeometry(statusLeft, height() - scaled(58, m_uiScale),
        std::max(0, width() - statusLeft - scaled(14, m_uiScale)), scaled(46, m_uiScale));
    if (m_announcing)
        showAnnouncement();
}

void ContestWindow::applyInterfaceScale(double scale)
{
    const double by = scale / m_uiScale;
    if (qFuzzyCompare(by, 1.0))
        return;
    m_uiScale = scale;
    // The operator's Shift+Left/Right steps are kept, grown with the rest.
    for (QLabel* l : { titleLabel, speakerLabel }) {
        QFont f = l->font();
        f.setPointSize(std::max(1, scaled(f.pointSize(), by)));
        l->setFont(f);
        l->resize(l->width(), std::max(1, scaled(l->height(), by)));
    }
    for (QPushButton* b : { settingsButton, resetButton, recordButton, stopButton, startButton }) {
        b->setFixedSize(scaled(kButtonSize, scale), scaled(kButtonSize, scale));
        b->setIconSize(QSize(scaled(kButtonIconSize, scale), scaled(kButtonIconSize, scale)));
    }
    QFont panelFont = settingsPanel->font();
    panelFont.setPointSizeF(m_panelPoints * scale);
    settingsPanel->setFont(panelFont);
    // The style draws the tick boxes at a fixed size: they grow too.
    settingsPanel->setStyleSheet(scale > 1
            ? QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(scaled(13, scale))
            : QString());
    settingsPanel->resize(scaled(kPanelSize.width(), scale), scaled(kPanelSize.height(), scale));
    for (const auto& [control, design] : m_panelDesign)
        control->setGeometry(scaled(design.x(), scale), scaled(design.y(), scale), scaled(design.width(), scale),
            scaled(design.height(), scale));
    QFont statusFont = statusLine->font();
    statusFont.setPointSizeF(kStatusFontSize * scale);
    statusLine->setFont(statusFont);
    fitTitle();
}

void ContestWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_fullScreen)
        applyShape();
    applyLayout();
}

void ContestWindow::centreOnScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r = frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
}

void ContestWindow::enterFullScreen()
{
    m_fullScreen = true;
    // The projector is usually another screen: scale to the one the window is on.
    if (!m_screenOverride) {
        m_factors = screenFactors(screenSize());
        applyInterfaceScale(interfaceScale(screenSize()));
    }
    clearMask();
    if (m_screenOverride) {
        // A pretended screen (pictures, measurements): fill it ourselves, as
        // the platform would size a full-screen window to its real screen.
        setGeometry(QRect(QPoint(0, 0), *m_screenOverride));
        show();
    } else {
        showFullScreen();
    }
    wipe();
}

void ContestWindow::leaveFullScreen()
{
    m_fullScreen = false;
    showNormal();
    applyShape();
    rememberInitialSize();
}

} // namespace tamsel::contest
