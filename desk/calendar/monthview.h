#pragma once

#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace tamsel {

struct CycleData;

// Days in a month as the window counts them for keys and clamps: February
// has 29 days in every fourth year (no century rule), 0 outside 1-12.
int daysInMonth(int year, int month);

// A day's text colour; the window maps these to its palette.
enum class CellColour { Black, Red, Green, Blue };

// The cycle reminder's underlay of a day.
enum class CycleMark { None, Period, OvulationWindow, OvulationDay };

// The mark of day t for the cycle data; None when the alert is off or the
// cycle length is not a whole number of at least two days.
CycleMark cycleMark(const CycleData& cycle, QDate t);

struct PlacedText {
    QString text;
    QPointF at; // top left of the text
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

// The ink a text leaves when its pen (the top left of its line) stands at
// (0, 0), at a point size, plain or bold.
using TextInk = std::function<QRectF(const QString& text, int points, bool bold)>;

// One day cell of the grid, in pixels of the grid.
struct DayCell {
    int day = 0;
    int row = 0;
    int column = 0; // 0 = Sunday
    QRectF rect;
    bool bold = false; // the selected day
    CellColour colour = CellColour::Black;
    CycleMark mark = CycleMark::None;
    PlacedText number; // in the number size
    PlacedText lunar; // " " + lunar day, in the cell's text size
    // Solar holiday, lunar holiday, solar term, in the cell's text size. A
    // short note may stand beside the number ahead of a long one below.
    std::vector<PlacedText> notes;
    int textSize = 0; // points of the lunar day and notes: the small size, or less where they need it
    QRectF textRoom; // what the texts may cover: the cell inside the grid, less its last pixel
    // Notes that no line of the cell could hold even at the smallest size.
    int hiddenNotes = 0;
};

// What a redraw of the month depends on besides the engine.
struct MonthRequest {
    int year = 1901;
    int month = 1;
    int selectedDay = 1;
    QDate today;
    const CycleData* cycle = nullptr; // no marks without it
    QSizeF grid; // the grid surface in pixels
    double fontSize = 12; // the grid font's size in points
    double headerTextHeight = 16; // height of "星期" in the grid font
    // Without it every character counts as a square as wide as its size in
    // pixels (points x 4 / 3), standing on the top of its line.
    TextInk ink;
};

struct MonthLayout {
    double cellWidth = 0;
    double cellHeight = 0;
    double gridTop = 0; // the week header lies above it
    int numberSize = 0; // points
    int smallSize = 0; // points
    std::array<PlacedText, 7> weekHeader;
    std::vector<DayCell> cells;
};

// The notes of a day: its solar holiday, lunar holiday and solar term, in
// this order, those it has (no lunar ones outside the lunar tables).
std::vector<QString> dayNotes(QDate day);

// Every cell of the shown month with its texts, colours and marks. Every
// text's ink lies inside its cell: the lunar day and the notes go beside
// and below the day number, one after the other where a line holds more
// than one, at a smaller size in a cell that needs it (down to
// kSmallestTextSize); a note longer than a whole line is cut at its end.
MonthLayout layoutMonth(const MonthRequest& request);
inline constexpr int kSmallestTextSize = 6;

// How big the grid's texts come out at one grid font size.
struct GridTextExtent {
    double headerWidth = 0; // the widest weekday name
    double headerHeight = 0; // "星期"
    double numberHeight = 0; // a day number's ink, down from its pen, in its size
    double numberWidth = 0; // the widest day number's ink, right from its pen
    double lineHeight = 0; // one line of the smallest text size
};

// The largest grid font size, up to the one asked for, at which the week
// header fits a cell's width and a day number with one line of text below
// it fits the cell, so that a large size on a small window still leaves
// every text in its cell. At least 1.
int fittedFontSize(double requested, QSizeF grid, const std::function<GridTextExtent(int size)>& measure);

// The line above the grid describing the selected day, e.g.
// "2017年4月12日 星期三  丁酉(鸡) 三月十六".
QString headingText(int year, int month, int day);

} // namespace tamsel
