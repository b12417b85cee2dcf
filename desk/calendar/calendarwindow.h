#pragma once

#include "desk/calendar/calendarnav.h"
#include "desk/calendar/calendarpaint.h"
#include "desk/calendar/monthview.h"
#include "desk/widget/windowdrag.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;

namespace tamsel::desk {

class CalendarGrid;
class CalendarHost;
class CalendarToolbar;
class ClickLabel;

// The perpetual calendar window "万年历": one month as a grid with lunar
// days, holidays, solar terms and cycle marks, a heading describing the
// selected day, and a toolbar, keys and clicks to move through the years.
// It rolls up to its heading when the pointer reaches its edge.
class CalendarWindow : public QWidget {
    Q_OBJECT
public:
    explicit CalendarWindow(CalendarHost& host, QWidget* parent = nullptr);
    ~CalendarWindow() override;

    // Today's month, top right of the work area (clear of a panel), fonts
    // from the settings; the font list fills in slices from the event loop.
    void load();
    bool isLoaded() const { return m_loaded; }
    // The widget's load hands the calendar its fonts, colour and picture.
    void applyDeskSettings();
    // Shown as the front window in calendar mode: normal size, unrolled,
    // at the top right, above the companion window.
    void showAsFrontWindow();

    // The grid picture and the heading text for the shown month.
    void redrawMonth();
    // Enlarge to 17/20 of the screen, or back to the top right.
    void toggleEnlarged();
    // The same for a given screen area (the benchmark's 1920 x 1080).
    void toggleEnlarged(const QRect& screenArea);
    void previousYear();
    void previousMonth();
    void nextMonth();
    void nextYear();
    void toggleFontPanel();
    void onToolbarPress(double xTwips);
    void onGridKey(int keyCode);
    void onGridPress(QPointF at);
    void onFontChosen();

    // Where message boxes go; tests collect them instead of showing them.
    void setMessageBox(std::function<void(const QString&)> show);

    ShownDay shown() const { return m_shown; }
    const QString& heading() const { return m_headingText; }
    const QFont& headingFont() const { return m_headingFont; }
    const QFont& gridFont() const { return m_gridFont; }
    bool fontsListed() const { return m_fontsListed; }
    bool enlarged() const { return m_enlarged; }
    bool rolledUp() const { return height() == kRolledUpHeight; }
    double gridTop() const { return m_layout.gridTop; }
    const MonthLayout& monthLayout() const { return m_layout; }
    SurfaceScale scale() const { return m_scale; }

    // Controls, public so the owner and the tests can reach them.
    ClickLabel* enlargeLabel = nullptr; // ↗ / ↙
    CalendarToolbar* toolbar = nullptr;
    ClickLabel* previousYearLabel = nullptr; // ↑
    ClickLabel* previousMonthLabel = nullptr; // ←
    ClickLabel* nextMonthLabel = nullptr; // →
    ClickLabel* nextYearLabel = nullptr; // ↓
    ClickLabel* fontPanelLabel = nullptr; // S
    QLineEdit* fontSizeBox = nullptr;
    QComboBox* fontCombo = nullptr;
    CalendarGrid* grid = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layOutControls();
    void stopFontFill();
    void takeDeskSettings();
    void fillFontSlice();
    void fontsComplete();
    void runToolbar(ToolbarAction action);
    void showDay(ShownDay day);
    void setHeight(int height);
    // Not enlarged, not rolled up, at the design size.
    void backToNormal();
    const QPixmap& windowPicture();
    // Made for the window's size and the screen's device pixel ratio.
    bool sizedForWindow(const QPixmap& picture) const;
    QString notesAt(QPointF at) const;
    void applyShape();
    QDate today() const;
    bool opacityIsFull() const;
    void message(const QString& text);

    CalendarHost& m_host;
    ShownDay m_shown;
    MonthLayout m_layout;
    SurfaceScale m_scale;
    QString m_headingText;
    QFont m_headingFont;
    struct FittedHeading {
        QString text;
        QRectF room;
        QFont chosen;
        QFont fitted;
    } m_fittedHeading;
    QColor m_headingColour = Qt::blue;
    QFont m_gridFont;
    // The drawn grid size for the last font and grid size it was fitted to.
    struct FitKey {
        QString family;
        double size = 0;
        QSize grid;
        bool operator==(const FitKey&) const = default;
    };
    FitKey m_fitKey;
    int m_fittedSize = 12;
    QPixmap m_picture; // the window's own picture (opacity 100)
    QPixmap m_sizedPicture; // the same at the window's size
    GridInk m_ink;
    QImage m_skin;

    bool m_loaded = false;
    bool m_fontsListed = true;
    QStringList m_fontQueue;
    int m_fontNext = 0;
    QTimer m_fontFill;

    int m_loadWidth = kNormalWidth;
    bool m_enlarged = false;
    QSize m_saved; // size before enlarging; empty when not enlarged
    QSize m_laidOut;

    // The drag when the platform has no interactive move.
    WindowDrag m_drag{*this};

    std::function<void(const QString&)> m_messageBox;
};

} // namespace tamsel::desk
