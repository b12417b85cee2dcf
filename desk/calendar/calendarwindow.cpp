/*
 * The calendar's frameless tool window. It keeps the shown day, the fonts and the drawing scale,
 * and places its children with layoutWindow. It redraws the month through layoutMonth and
 * renderMonth into the grid's picture, and paints its own frame skin, heading and reminder. load
 * prepares it for showing: it resets size and position, starts filling the font list in timer
 * slices and takes the desk settings. Input from the toolbar, grid and font panel ends in showDay
 * or redrawMonth followed by update. Size changes go through layOutControls, and pointer moves
 * roll the window up at its edge and down again inside it.
 */
#include "desk/calendar/calendarwindow.h"

#include "common/platform/plainbox.h"
#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "common/text/numbers.h"
#include "desk/calendar/calendarhost.h"
#include "desk/calendar/calendarpaint.h"
#include "desk/calendar/calendarparts.h"
#include "desk/widget/fontchoices.h"
#include "desk/widget/framepaint.h"
#include "desk/widget/frontground.h"
#include "desk/widget/opacityrule.h"
#include "desk/widget/roundedmask.h"
#include "desk/widget/storedcolour.h"
#include "desk/widget/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpressionValidator>
#include <QScreen>

#include <algorithm>

namespace tamsel::desk {
namespace {

// Fonts added to the list per turn of the event loop.
constexpr int kFontsPerSlice = 16;
constexpr int kNormalHeightTwips = 5940;

// Keeps fractional sizes such as 10.5 or 14.25, where the paint file's helper sets whole points.
QFont namedFont(const QString& family, double points, bool bold = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

ClickLabel* toolbarLabel(QWidget* parent, const QString& text, const QRect& twips, bool bold = false)
{
    auto* label = new ClickLabel(text, parent);
    // The rectangle is in the toolbar's twips and converted by twipsRect; the parent owns the
    // label.
    label->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(namedFont(QStringLiteral("黑体"), 14.25, bold));
    return label;
}

// A day that carries a schedule entry gets a small corner in its cell's top
// right, where no text is placed, so its notes stay readable.
void markScheduleDays(QImage& grid, const MonthLayout& layout, const QMap<QDate, QStringList>& things, QDate first)
{
    // With no entries the image is not painted on at all.
    if (things.isEmpty())
        return;
    QPainter p(&grid);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 128, 0));
    for (const DayCell& cell : layout.cells) {
        // Day N of the month is first.addDays(N - 1), so each cell maps to its date.
        if (!things.contains(first.addDays(cell.day - 1)))
            continue;
        const QRectF r = cell.textRoom.isEmpty() ? cell.rect : cell.textRoom;
        // The triangle's side is a fifth of the room's shorter side, held between 4 and 10 pixels;
        // a 30 x 40 room gives 6.
        const double side = std::clamp(std::min(r.width(), r.height()) / 5, 4.0, 10.0);
        const QPointF corner = r.topRight();
        p.drawPolygon(QPolygonF{corner, corner - QPointF(side, 0), corner + QPointF(0, side)});
    }
}

} // namespace

// Controls are built before the timer is wired, and the font list starts filling only when load
// starts the timer.
CalendarWindow::CalendarWindow(CalendarHost& host, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , m_host(host)
{
    setObjectName(QStringLiteral("calendarWindow"));
    setWindowTitle(QStringLiteral("万年历"));
    // The light-yellow key colour of the original is see-through here.
    setAttribute(Qt::WA_TranslucentBackground);
    // Tracking delivers moves with no button held, which drive the roll up and down in
    // mouseMoveEvent.
    setMouseTracking(true);
    resize(kNormalWidth, kNormalHeight);
    m_headingFont = namedFont(QStringLiteral("黑体"), 15, true);
    m_gridFont = namedFont(QStringLiteral("宋体"), 9);
    buildControls();
    m_fontFill.setSingleShot(true);
    m_fontFill.setInterval(0);
    connect(&m_fontFill, &QTimer::timeout, this, &CalendarWindow::fillFontSlice);
}

CalendarWindow::~CalendarWindow() = default;

// Geometry here is in twips at the design size; layOutControls later replaces it with pixels from
// layoutWindow. Each toolbar label has its own slot. ClickLabel accepts its presses, so only
// presses on the strip outside the labels reach onToolbarPress.
void CalendarWindow::buildControls()
{
    enlargeLabel = new ClickLabel(QStringLiteral("↗"), this);
    enlargeLabel->setFont(namedFont(QStringLiteral("宋体"), 10.5, true));
    enlargeLabel->setAlignment(Qt::AlignCenter);
    // qOverload picks the toggleEnlarged that takes no arguments, because a QRect overload also
    // exists.
    connect(enlargeLabel, &ClickLabel::clicked, this, qOverload<>(&CalendarWindow::toggleEnlarged));

    toolbar = new CalendarToolbar(this);
    toolbar->setGeometry(twipsRect(3120, 840, 1769, 299));
    toolbar->onPress = [this](double x) { onToolbarPress(x); };
    previousYearLabel = toolbarLabel(toolbar, QStringLiteral("↑"), {0, 0, 330, 285});
    previousMonthLabel = toolbarLabel(toolbar, QStringLiteral("←"), {336, 0, 330, 285});
    nextMonthLabel = toolbarLabel(toolbar, QStringLiteral("→"), {675, 0, 330, 285});
    nextYearLabel = toolbarLabel(toolbar, QStringLiteral("↓"), {1020, 0, 330, 285});
    fontPanelLabel = toolbarLabel(toolbar, QStringLiteral("S"), {1385, 0, 400, 285}, true);
    fontPanelLabel->setToolTip(QStringLiteral("字体"));
    connect(previousYearLabel, &ClickLabel::clicked, this, &CalendarWindow::previousYear);
    connect(previousMonthLabel, &ClickLabel::clicked, this, &CalendarWindow::previousMonth);
    connect(nextMonthLabel, &ClickLabel::clicked, this, &CalendarWindow::nextMonth);
    connect(nextYearLabel, &ClickLabel::clicked, this, &CalendarWindow::nextYear);
    connect(fontPanelLabel, &ClickLabel::clicked, this, &CalendarWindow::toggleFontPanel);

    fontSizeBox = new QLineEdit(QStringLiteral("12"), this);
    fontSizeBox->setFont(namedFont(QStringLiteral("宋体"), 10.5));
    fontSizeBox->setGeometry(twipsRect(5160, 840, 375, 318));
    // Pasted or typed text must be digits only, so a decimal point can never enter the box;
    // eventFilter also drops other printable keys.
    fontSizeBox->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), fontSizeBox));
    fontSizeBox->installEventFilter(this);
    fontSizeBox->hide();

    fontCombo = new QComboBox(this);
    fontCombo->setFont(namedFont(QStringLiteral("宋体"), 10.5));
    fontCombo->setGeometry(twipsRect(5640, 840, 1575, 330));
    connect(fontCombo, &QComboBox::activated, this, [this] { onFontChosen(); });
    fontCombo->hide();

    grid = new CalendarGrid(this);
    grid->setGeometry(twipsRect(120, 1200, 7095, 4575));
    grid->onPress = [this](QPointF at) { onGridPress(at); };
    grid->onKey = [this](int key) { onGridKey(key); };
    grid->toolTipAt = [this](QPointF at) { return notesAt(at); };
}

void CalendarWindow::setMessageBox(std::function<void(const QString&)> show)
{
    m_messageBox = std::move(show);
}

void CalendarWindow::message(const QString& text)
{
    // A box set through setMessageBox takes the place of the platform's plain message.
    if (m_messageBox)
        m_messageBox(text);
    else
        platform::showPlainMessage(this, kDeskStoreApp, text);
}

QDate CalendarWindow::today() const
{
    return platform::services().clock->now().date();
}

bool CalendarWindow::opacityIsFull() const
{
    return opacityRule(m_host.deskSettings().opacity, false).full;
}

// Resets to the design size before placement, so topRightGeometry works with the normal size. The
// steps at the end set the heading back to 15-point bold while keeping the face takeDeskSettings
// chose.
void CalendarWindow::load()
{
    m_loaded = true;
    // A window closed while enlarged or rolled up loads again at its design
    // size, which is also the narrowest it may become.
    m_loadWidth = kNormalWidth;
    backToNormal();
    m_shown = shownDayFor(today());
    if (const QScreen* screen = this->screen())
        move(topRightGeometry(screen->availableGeometry(), size()).topLeft());

    // The font list fills from the event loop so that the window stays live.
    fontCombo->setEnabled(false);
    fontCombo->clear();
    m_fontsListed = false;
    m_fontQueue = fontChoices(platform::services().fonts->families());
    m_fontNext = 0;
    m_fontFill.start();

    applyShape();
    takeDeskSettings();
    m_host.closeContest();
    m_host.startCycleRollForwardIfDue();
    raise();
    layOutControls();
    m_headingFont.setPointSizeF(15);
    m_headingFont.setBold(true);
    update();
}

// An unreadable stored colour keeps the previous heading colour. The heading uses the stored face
// 4 points above the grid size only at full opacity, and a fixed face at 15 otherwise. Example: a
// stored 9 gives a 9-point grid and a 13-point heading, and a stored 0 gives 12 and 16.
void CalendarWindow::takeDeskSettings()
{
    const DeskSettings& s = m_host.deskSettings();
    if (const auto colour = storedColourFromText(s.textColour))
        m_headingColour = fromStoredColour(*colour);
    const double size = drawableFontSize(s.calendarFontSize);
    m_headingFont = opacityIsFull() ? namedFont(s.calendarFontName, size + 4, true)
                                    : namedFont(QStringLiteral("黑体"), 15, true);
    fontSizeBox->setText(text::singleToText(s.calendarFontSize));
    // The stored number itself: the box's text of a huge value ("1e+30")
    // would read back as 1.
    m_gridFont = namedFont(s.calendarFontName, size);
    // Only a finished list is updated here; before that, fontsComplete selects from m_gridFont.
    if (m_fontsListed) {
        fontCombo->setCurrentIndex(fontCombo->findText(s.calendarFontName, Qt::MatchExactly));
        fontCombo->setPlaceholderText(s.calendarFontName);
    }
    // Clearing m_sizedPicture makes windowPicture build its picture again on the next call.
    m_picture = opacityIsFull() ? m_host.backgroundPicture() : QPixmap();
    m_sizedPicture = QPixmap();
    m_skin = m_host.frameSkin();
    toolbar->setSkin(m_skin);
}

void CalendarWindow::applyDeskSettings()
{
    takeDeskSettings();
    redrawMonth();
    update();
}

void CalendarWindow::backToNormal()
{
    // The enlarged state is undone only when it is set. The children are shown and the size reset
    // either way, which also brings a rolled-up window back to full height.
    if (m_enlarged) {
        m_enlarged = false;
        m_scale = SurfaceScale();
        m_saved = QSize();
        enlargeLabel->setText(QStringLiteral("↗"));
    }
    grid->show();
    toolbar->show();
    enlargeLabel->show();
    resize(kNormalWidth, kNormalHeight);
}

void CalendarWindow::showAsFrontWindow()
{
    backToNormal();
    if (const QScreen* screen = this->screen())
        move(topRightGeometry(screen->availableGeometry(), size()).topLeft());
    show();
    // Layout runs only for a new size, but the month is redrawn in every case.
    if (size() != m_laidOut)
        layOutControls();
    redrawMonth();
    update();
    raise();
    m_host.calendarPlaced();
}

// Adds up to kFontsPerSlice names per call with the combo's signals blocked, then restarts the
// single-shot timer until the queue is used up. Example: 40 families fill in three turns of 16, 16
// and 8.
void CalendarWindow::fillFontSlice()
{
    // A close request sets the flag; the filling ends where it is.
    if (m_fontsListed)
        return;
    const int end = std::min<int>(m_fontNext + kFontsPerSlice, int(m_fontQueue.size()));
    fontCombo->blockSignals(true);
    for (; m_fontNext < end; ++m_fontNext)
        fontCombo->addItem(m_fontQueue.at(m_fontNext));
    fontCombo->blockSignals(false);
    if (m_fontNext < m_fontQueue.size())
        m_fontFill.start();
    else
        fontsComplete();
}

void CalendarWindow::fontsComplete()
{
    m_fontQueue.clear();
    // findText gives -1 for a family that is not listed, and setCurrentIndex(-1) clears the
    // choice; onFontChosen runs only for a listed face.
    const int index = fontCombo->findText(m_gridFont.family(), Qt::MatchExactly);
    fontCombo->setEnabled(true);
    m_fontsListed = true;
    // The list picks its first entry by itself; a face that is not
    // installed leaves it with no choice.
    fontCombo->setCurrentIndex(index);
    fontCombo->setPlaceholderText(m_gridFont.family());
    if (index >= 0)
        onFontChosen();
}

void CalendarWindow::stopFontFill()
{
    // Acts only while filling is still under way. Marking the list as listed makes any slice still
    // queued return at once.
    if (!m_fontsListed && !fontCombo->isEnabled()) {
        m_fontsListed = true;
        m_fontFill.stop();
    }
}

void CalendarWindow::closeEvent(QCloseEvent* event)
{
    stopFontFill();
    m_loaded = false;
    QWidget::closeEvent(event);
}

void CalendarWindow::applyShape()
{
    setRoundedMask(*this, 4.5);
}

// Never narrower than m_loadWidth. m_laidOut records the size this layout was made for;
// resizeEvent, setHeight, showAsFrontWindow and toggleEnlarged compare against it to skip a second
// layout for the same size. It ends by telling the host the window was placed.
void CalendarWindow::layOutControls()
{
    if (width() < m_loadWidth)
        resize(m_loadWidth, height());
    m_laidOut = size();
    const WindowLayout l = layoutWindow(size(), m_scale);
    fontCombo->setGeometry(l.fontCombo);
    toolbar->setGeometry(l.toolbar);
    fontSizeBox->setGeometry(l.fontSizeBox);
    grid->setGeometry(l.grid);
    enlargeLabel->setGeometry(l.enlargeLabel);
    applyShape();
    redrawMonth();
    update();
    m_host.calendarPlaced();
}

void CalendarWindow::resizeEvent(QResizeEvent*)
{
    if (size() != m_laidOut)
        layOutControls();
}

// Builds a MonthRequest from the shown day, today, the host's cycle data and the grid size. The
// data behind r.cycle lives on the stack, so it is valid only for this call's layoutMonth.
void CalendarWindow::redrawMonth()
{
    MonthRequest r;
    r.year = m_shown.year;
    r.month = m_shown.month;
    r.selectedDay = m_shown.day;
    r.today = today();
    const CycleData cycle = m_host.cycleForMarks();
    r.cycle = &cycle;
    r.grid = grid->size();
    // Drawn at the chosen size, or smaller where the cells are too small for it.
    // The desk's shadowed text style gives the grid's texts a light shadow.
    const bool shadowed = m_host.deskSettings().shadow == 1;
    // A new family or shadow setting makes a new ink and forgets the fitted size, so old
    // measurements never mix in.
    if (m_ink.font().family() != m_gridFont.family() || m_ink.shadowed() != shadowed) {
        m_ink = GridInk(m_gridFont, shadowed);
        m_fitKey = FitKey();
    }
    // The fit runs again only when the family, the chosen size or the grid size changes.
    const FitKey key{m_gridFont.family(), m_gridFont.pointSizeF(), grid->size()};
    if (!(key == m_fitKey)) {
        m_fitKey = key;
        m_fittedSize = fittedFontSize(key.size, r.grid, [this](int size) { return gridTextExtent(m_ink, size); });
    }
    const int base = m_fittedSize;
    r.fontSize = base;
    // drawn is the grid font at the fitted whole point size, and the header is measured at that
    // same size.
    QFont drawn = m_gridFont;
    drawn.setPointSize(base);
    r.headerTextHeight = gridMetrics(drawn).headerTextHeight;
    r.ink = m_ink;
    m_layout = layoutMonth(r);
    // The picture is offset by minus the grid's position, so the grid shows the part of the window
    // picture that lies under it; a grid at (6, 80) gives (-6, -80).
    QImage monthImage = renderMonth(m_layout, drawn, grid->size(), windowPicture(), -QPointF(grid->pos()), shadowed,
                                    devicePixelRatioF());
    const QDate first(m_shown.year, m_shown.month, 1);
    const QMap<QDate, QStringList> things = m_host.scheduleThings(first, first.addDays(first.daysInMonth() - 1));
    markScheduleDays(monthImage, m_layout, things, first);
    grid->setPicture(monthImage);
    m_headingText = headingText(m_shown.year, m_shown.month, m_shown.day);
    // The selected day's schedule follows its date.
    const QStringList selected = things.value(QDate(m_shown.year, m_shown.month, m_shown.day));
    if (!selected.isEmpty())
        m_headingText += QStringLiteral("  日程：") + selected.join(u'、');
}

bool CalendarWindow::sizedForWindow(const QPixmap& picture) const
{
    // Both the size in Qt pixels and the ratio must match; an empty pixmap fails for any non-empty
    // window.
    return picture.deviceIndependentSize() == QSizeF(size()) && picture.devicePixelRatio() == devicePixelRatioF();
}

const QPixmap& CalendarWindow::windowPicture()
{
    if (m_picture.isNull()) {
        // Without a compositor the window carries the faded companion
        // picture itself; a see-through pixel would be black. Made again
        // when the size changes or the settings are taken (a compositor that
        // starts or stops comes that way too).
        if (!sizedForWindow(m_sizedPicture))
            m_sizedPicture
                = groundWithoutCompositor(size(), m_host.backgroundPicture(), m_host.deskSettings().opacity,
                                          palette().color(QPalette::Window), devicePixelRatioF());
        return m_sizedPicture;
    }
    // Stretched to the window as the companion behind it stretches it, in
    // the screen's pixels.
    if (!sizedForWindow(m_sizedPicture)) {
        // size() * ratio gives device pixels: 491 x 396 at ratio 1.5 becomes 737 x 594.
        m_sizedPicture = m_picture.scaled(size() * devicePixelRatioF(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_sizedPicture.setDevicePixelRatio(devicePixelRatioF());
    }
    return m_sizedPicture;
}

void CalendarWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (const QPixmap& picture = windowPicture(); !picture.isNull())
        p.drawPixmap(0, 0, picture);
    // w and h are the window in units, about 479 x 378 at the design size. The painter is scaled
    // by the inverse scale, so the skin pieces given in units land on the right pixels.
    const double w = width() * m_scale.x;
    const double h = height() * m_scale.y;
    if (!m_skin.isNull()) {
        p.save();
        p.scale(1 / m_scale.x, 1 / m_scale.y);
        const int heightTwips = height() * kTwipsPerPixel;
        for (const SkinPiece& piece : calendarFramePieces(int(std::lround(w)), int(std::lround(h)), heightTwips))
            drawPiece(p, m_skin, piece);
        p.restore();
    }
    const WindowLayout l = layoutWindow(size(), m_scale);
    // A large calendar font never runs the heading under the toolbar.
    const QRectF headingRoom(QPointF(l.heading), QPointF(width() - 4, l.toolbar.top() - 1));
    // Fitted again only when the text, the room or the font changed.
    if (m_fittedHeading.text != m_headingText || m_fittedHeading.room != headingRoom
        || m_fittedHeading.chosen != m_headingFont)
        m_fittedHeading = { m_headingText, headingRoom, m_headingFont,
            fittedHeadingFont(m_headingFont, m_headingText, headingRoom) };
    const QFont& heading = m_fittedHeading.fitted;
    p.setFont(heading);
    p.setPen(m_headingColour);
    p.drawText(QPointF(l.heading.x(), l.heading.y() + QFontMetricsF(heading).ascent()), m_headingText);
    // The reminder is drawn only at exactly kNormalHeight, so it never shows when rolled up or at
    // most enlarged heights.
    if (height() == kNormalHeight) {
        QFont reminder = m_headingFont;
        reminder.setPointSize(12);
        p.setFont(reminder);
        p.setPen(QColor(255, 0, 0));
        p.drawText(QPointF(l.heading.x(), l.reminderTop + QFontMetricsF(reminder).ascent()), m_host.reminderText());
    }
}

// Every route to a new day passes through here, so the grid and the heading always follow m_shown.
void CalendarWindow::showDay(ShownDay day)
{
    m_shown = day;
    redrawMonth();
    update();
}

// The font panel leaves the day alone, so it skips the redraw that showDay would do.
void CalendarWindow::runToolbar(ToolbarAction action)
{
    if (action == ToolbarAction::FontPanel) {
        toggleFontPanel();
        return;
    }
    showDay(applyToolbarAction(m_shown, action));
}

void CalendarWindow::previousYear()
{
    runToolbar(ToolbarAction::PreviousYear);
}

void CalendarWindow::previousMonth()
{
    runToolbar(ToolbarAction::PreviousMonth);
}

void CalendarWindow::nextMonth()
{
    runToolbar(ToolbarAction::NextMonth);
}

void CalendarWindow::nextYear()
{
    runToolbar(ToolbarAction::NextYear);
}

void CalendarWindow::onToolbarPress(double xTwips)
{
    // A press at x = 336 twips runs PreviousYear and then PreviousMonth, each with its own redraw.
    for (const ToolbarAction action : toolbarActionsAt(xTwips))
        runToolbar(action);
}

// The label's tooltip text is the panel's state: the first call shows the panel and sets it to OK,
// and the next call hides the panel and takes the size box. An accepted size sets the grid font,
// plus a heading 4 points larger at full opacity. A refusal shows the message and puts the
// fallback into the box. Both calls then report the face and the box's number to the host, so
// after a refusal it receives 11.
void CalendarWindow::toggleFontPanel()
{
    const DeskSettings& s = m_host.deskSettings();
    if (fontCombo->isHidden()) {
        fontCombo->show();
        fontSizeBox->show();
        fontPanelLabel->setToolTip(QStringLiteral("OK"));
    } else if (fontPanelLabel->toolTip() == QStringLiteral("OK")) {
        fontCombo->hide();
        fontSizeBox->hide();
        const FontSizeAnswer answer = checkFontSize(fontSizeBox->text());
        if (answer.accepted) {
            m_gridFont.setPointSizeF(answer.size);
            m_headingFont.setPointSizeF(opacityIsFull() ? answer.size + 4 : 15);
        } else {
            message(kFontSizeRefusal);
            fontSizeBox->setText(kFontSizeFallback);
        }
        fontPanelLabel->setToolTip(QStringLiteral("字体"));
    }
    // A list with nothing chosen (the stored face is not installed) keeps
    // the stored name rather than writing an empty one.
    const bool chosen = fontCombo->isEnabled() && fontCombo->currentIndex() >= 0;
    const QString name = chosen ? fontCombo->currentText() : s.calendarFontName;
    m_host.calendarFontChosen(name, float(text::leadingNumber(fontSizeBox->text())));
    redrawMonth();
    update();
}

void CalendarWindow::onFontChosen()
{
    const QString name = fontCombo->currentText();
    m_gridFont.setFamily(name);
    // Below full opacity the heading keeps its fixed face and only the grid changes.
    m_headingFont.setFamily(opacityIsFull() ? name : QStringLiteral("黑体"));
    redrawMonth();
    update();
}

bool CalendarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fontSizeBox && event->type() == QEvent::KeyPress) {
        // Typed characters other than digits stay out; editing keys
        // (Backspace, Delete, arrows) carry control codes or no text, and
        // shortcuts (Ctrl+A, Ctrl+V) hold a modifier.
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key whose text mixes digits and letters is dropped whole. Empty text passes, because
        // it holds nothing printable.
        const QString typed = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
                                  ? QString()
                                  : key->text();
        const bool printable = std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isPrint(); });
        const bool digits = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (printable && !digits)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString CalendarWindow::notesAt(QPointF at) const
{
    // A cell may show a long note cut short; its tooltip has them whole.
    // The day is the one a click there would pick.
    const GridHit hit = hitGrid(m_shown, at.x(), at.y(), m_layout.gridTop - 6, m_layout.cellWidth,
                                m_layout.cellHeight);
    if (hit.onHeader || !hit.day)
        return {};
    QStringList notes;
    for (const QString& note : dayNotes(QDate(m_shown.year, m_shown.month, *hit.day)))
        notes << note.trimmed();
    return notes.join(u'\n');
}

void CalendarWindow::onGridKey(int keyCode)
{
    showDay(applyGridKey(m_shown, keyCode));
}

void CalendarWindow::onGridPress(QPointF at)
{
    // A press on the header does nothing, not even a drag. A press on a blank cell keeps the day,
    // but still redraws and starts a drag.
    const GridHit hit = hitGrid(m_shown, at.x(), at.y(), m_layout.gridTop - 6, m_layout.cellWidth,
                                m_layout.cellHeight);
    if (hit.onHeader)
        return;
    if (hit.day)
        m_shown.day = *hit.day;
    redrawMonth();
    update();
    // The platform's move where there is one; else the grid passes the
    // held pointer's moves on to the window, which follows them.
    m_host.calendarPressed();
    // The drag starts from the press in global coordinates, mapped from the grid.
    m_drag.begin(grid->mapToGlobal(at));
}

void CalendarWindow::setHeight(int h)
{
    // Layout follows only when the resize actually changed the size.
    resize(width(), h);
    if (size() != m_laidOut)
        layOutControls();
}

void CalendarWindow::toggleEnlarged()
{
    // Without a screen, nothing happens.
    if (const QScreen* screen = this->screen())
        toggleEnlarged(screen->availableGeometry());
}

void CalendarWindow::toggleEnlarged(const QRect& area)
{
    // The scale is set before setGeometry, so the layout the new size triggers uses it. Restoring
    // puts the saved size at the top right of the area and then forgets it.
    if (!m_enlarged) {
        m_saved = size();
        const QRect big = enlargedGeometry(area);
        m_scale = enlargedScale(area, big.size());
        m_enlarged = true;
        enlargeLabel->setText(QStringLiteral("↙"));
        setGeometry(big);
    } else {
        m_scale = SurfaceScale();
        m_enlarged = false;
        enlargeLabel->setText(QStringLiteral("↗"));
        setGeometry(topRightGeometry(area, m_saved));
        m_saved = QSize();
    }
    if (size() != m_laidOut)
        layOutControls();
    m_host.calendarPlaced();
    // Focus returns to the grid so the arrow keys keep working after the toggle.
    grid->setFocus();
}

void CalendarWindow::mouseMoveEvent(QMouseEvent* event)
{
    // While a drag by hand is under way it takes every move.
    if (m_drag.byHand()) {
        m_drag.follow(event->globalPosition()); // moveEvent places the companion
        return;
    }
    m_host.trayReAddCheck();
    const QPointF at = event->position();
    // The zone is measured in units, so the 3-unit edge scales with the window.
    const PointerZone zone
        = pointerZone(at.x() * m_scale.x, at.y() * m_scale.y, width() * m_scale.x, height() * m_scale.y);
    // Rolling happens only while the corner label shows the normal-size arrow, that is, never
    // while enlarged.
    const bool normalCorner = enlargeLabel->text() == QStringLiteral("↗");
    if (normalCorner && zone == PointerZone::Inside && rolledUp()) {
        grid->show();
        setHeight(kNormalHeight);
        m_host.showCompanion(true);
        raise();
        toolbar->show();
        enlargeLabel->show();
    }
    // Rolling up also brings the shown day back to today.
    if (normalCorner && zone == PointerZone::Edge && !rolledUp()) {
        m_shown = shownDayFor(today());
        grid->hide();
        setHeight(kRolledUpHeight);
        m_host.showCompanion(false);
        toolbar->hide();
        enlargeLabel->hide();
    }
    // Rolling up and down places the companion through setHeight; a bare
    // hover changes nothing.
}

void CalendarWindow::mousePressEvent(QMouseEvent* event)
{
    // Only a left press starts a move; other buttons do nothing here.
    if (event->button() != Qt::LeftButton)
        return;
    m_host.calendarPressed();
    m_drag.begin(event->globalPosition());
}

void CalendarWindow::contextMenuEvent(QContextMenuEvent* event)
{
    m_host.contextMenuRequested(event->globalPos());
}

void CalendarWindow::mouseReleaseEvent(QMouseEvent*)
{
    // Ending a drag, even one that never started, reports the placement to the host.
    m_drag.end();
    m_host.calendarPlaced();
}

} // namespace tamsel::desk
