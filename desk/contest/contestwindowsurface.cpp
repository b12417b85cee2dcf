// The contest window's surface: background, what was printed on it, its
// own frame in normal mode, and the results operations that print.

#include "common/platform/clock.h"
#include "common/platform/services.h"
#include "common/platform/x11desktop.h"
#include "desk/contest/contestreport.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestresults.h"
#include "desk/contest/contestwindow.h"
#include "desk/contest/resultsrecorder.h"
#include "desk/widget/framepaint.h"
#include "desk/widget/picturechooser.h"
#include "desk/widget/roundedmask.h"
#include "desk/widget/skins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <map>

namespace tamsel::contest {
namespace {

constexpr int kDragBand = 68;
constexpr int kStatusStep = 26;

QFont printFont(double pointSize)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(std::max(pointSize, 1.0));
    return f;
}

unsigned rgbOf(const QColor& c)
{
    return unsigned(c.rgb()) & 0xFFFFFFu;
}

const QImage& frameSkin()
{
    static const QImage image = desk::builtInFrameSkin();
    return image;
}

const QImage& buttonStrip()
{
    static const QImage image = desk::builtInButtonStrip();
    return image;
}

// Where an item of the surface paints, pen width and antialiasing included.
QRect itemBounds(const SurfaceItem& item)
{
    if (item.kind == SurfaceItem::Kind::Ellipse)
        return QRectF(item.at.x() - item.radiusX, item.at.y() - item.radiusY, 2 * item.radiusX, 2 * item.radiusY)
            .toAlignedRect()
            .adjusted(-2, -2, 2, 2);
    const QFontMetricsF metrics(printFont(item.fontSize));
    return QRectF(item.at, QSizeF(metrics.horizontalAdvance(item.text), metrics.height()))
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

} // namespace

const QRect& ContestWindow::itemBoundsAt(std::size_t i)
{
    // Items are only added between a wipe and the next (the vote grid clears
    // the bounds when it lays its marks out again), so bounds once measured hold.
    const auto& items = m_surface.items();
    while (m_itemBounds.size() <= i)
        m_itemBounds.push_back(itemBounds(items[m_itemBounds.size()]));
    return m_itemBounds[i];
}

void ContestWindow::updateItemsFrom(std::size_t first)
{
    QRegion region;
    for (std::size_t i = first; i < m_surface.items().size(); ++i)
        region += itemBoundsAt(i);
    update(region);
}

bool ContestWindow::seeThrough() const
{
    return m_layered && m_background == kSeeThroughKey;
}

void ContestWindow::applyShape()
{
    desk::setRoundedMask(*this, kCornerRadius, 1);
}

void ContestWindow::fillHundredths()
{
    // On a plain background the hundredths paint their own box, so that
    // their change every hundredth does not repaint the window under them.
    const bool plain = !seeThrough() && m_picture.isNull();
    QPalette p = hundredthsLabel->palette();
    p.setColor(QPalette::Window, m_background);
    hundredthsLabel->setPalette(p);
    hundredthsLabel->setAutoFillBackground(plain);
}

void ContestWindow::wipe()
{
    if (m_recorder)
        m_recorder->wipe();
    m_surface.wipe();
    m_announcing = false;
    m_votes.clear();
    m_voteScale = 1;
    m_itemBounds.clear();
    update();
}

void ContestWindow::printAt(double x, const QString& text)
{
    m_surface.print(QPointF(x, m_printCursor), text, m_printFontSize * m_uiScale, rgbOf(m_printColour));
    m_printCursor += int(std::lround(kStatusStep * m_uiScale));
    updateItemsFrom(m_surface.items().size() - 1);
}

void ContestWindow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Without a compositor a see-through pixel is black: the key colour
    // itself is the honest ground then.
    if (seeThrough() && platform::compositorRunning()) {
        // The colour key: what is drawn in it shows the desktop through.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        p.fillRect(rect(), m_background);
    }
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
    const QRect dirty = event->rect();
    const auto& items = m_surface.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!itemBoundsAt(i).intersects(dirty))
            continue;
        const SurfaceItem& item = items[i];
        if (item.kind == SurfaceItem::Kind::Ellipse) {
            p.setPen(Qt::black);
            p.setBrush(QColor::fromRgb(item.rgb));
            p.drawEllipse(item.at, item.radiusX, item.radiusY);
            continue;
        }
        const QFont font = printFont(item.fontSize);
        p.setFont(font);
        p.setPen(QColor::fromRgb(item.rgb));
        p.drawText(QPointF(item.at.x(), item.at.y() + QFontMetricsF(font).ascent()), item.text);
    }
    if (!m_fullScreen)
        paintFrame(p);
}

void ContestWindow::paintFrame(QPainter& p)
{
    desk::FrameSkin skin;
    skin.width = width();
    skin.height = height();
    skin.settingsMode = true;
    for (const desk::SkinPiece& piece : desk::framePieces(skin))
        desk::drawPiece(p, frameSkin(), piece);
    const auto row = [this](int button) { return m_pressedButton == button ? 40 : m_hoverButton == button ? 20 : 0; };
    desk::drawPiece(p, buttonStrip(), { { width() - 80, 2, 29, 20 }, { 0, row(1), 29, 20 } });
    desk::drawPiece(p, buttonStrip(), { { width() - 51, 2, 41, 20 }, { 29, row(2), 41, 20 } });
    p.setFont(printFont(10));
    p.setPen(Qt::white);
    p.drawText(QPointF(10, 8 + QFontMetricsF(printFont(10)).ascent()), QStringLiteral("比赛倒计时"));
}

int ContestWindow::frameButtonAt(QPoint at) const
{
    if (at.y() < 2 || at.y() > 22)
        return 0;
    if (at.x() >= width() - 80 && at.x() < width() - 51)
        return 1;
    if (at.x() >= width() - 51 && at.x() < width() - 10)
        return 2;
    return 0;
}

void ContestWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_fullScreen || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_pressedButton = frameButtonAt(at);
    if (m_pressedButton) {
        update(QRect(width() - 80, 0, 80, 24));
        return;
    }
    if (at.y() < kDragBand)
        m_drag.begin(event->globalPosition());
}

void ContestWindow::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuRequested(event->globalPos());
}

void ContestWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_fullScreen)
        return QWidget::mouseMoveEvent(event);
    if (m_drag.byHand()) {
        m_drag.follow(event->globalPosition());
        return;
    }
    const int over = frameButtonAt(event->position().toPoint());
    if (over != m_hoverButton) {
        m_hoverButton = over;
        update(QRect(width() - 80, 0, 80, 24));
    }
}

void ContestWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.end();
    const int pressed = m_pressedButton;
    m_pressedButton = 0;
    if (m_fullScreen || event->button() != Qt::LeftButton || !pressed)
        return QWidget::mouseReleaseEvent(event);
    update(QRect(width() - 80, 0, 80, 24));
    if (frameButtonAt(event->position().toPoint()) != pressed)
        return;
    if (pressed == 1) {
        showMinimized();
        if (hideOnMinimiseCheck->isChecked()) {
            hide();
            emit hiddenToTray();
        }
    } else {
        close();
    }
}

// ----- background pictures --------------------------------------------------------------

QString ContestWindow::dataFolder() const
{
    const QString found = findDataFolder(m_programDir);
    return found.isEmpty() ? QDir(m_programDir).filePath(QStringLiteral("Data")) : found;
}

void ContestWindow::fillPictureList()
{
    pictureList->clear();
    // Without QDir::CaseSensitive the patterns match any case.
    pictureList->addItems(QDir(dataFolder()).entryList(desk::PictureChooser::patterns(), QDir::Files, QDir::Name));
}

void ContestWindow::showChosenPicture()
{
    QListWidgetItem* item = pictureList->currentItem();
    if (!item) {
        m_picture = QPixmap();
        fillHundredths();
        update();
        return;
    }
    // A file that is not a picture leaves the background as it was.
    QPixmap picture(QDir(dataFolder()).filePath(item->text()));
    if (picture.isNull())
        return;
    m_picture = picture;
    fillHundredths();
    update();
}

// ----- results -----------------------------------------------------------------------------

void ContestWindow::recordTime()
{
    // A stray Enter after a record must not write the same time twice unasked.
    if (m_recordedSerial == m_countSerial && !m_prompts->askYesNo(this, kRecordAgainQuestion, kSaveQuestionTitle, false))
        return;
    m_recordedSerial = m_countSerial;
    const QPalette clockPalette = clockLabel->palette();
    m_printColour = clockPalette.color(QPalette::WindowText);
    m_printFontSize = 20;
    const QString speaker = m_speaker;
    printAt(12, recordText(speaker, clockLabel->text(), hundredthsLabel->text()));
    m_printFontSize = 10;
    resultsList->addItem(recordLine(results(), speaker, clockLabel->text(), hundredthsLabel->text()));
    m_recorder->recorded(platform::services().clock->now());
    m_unsaved = true;
    // Written through at once: a crash after this line loses nothing recorded.
    keepRecovery();
}

void ContestWindow::keepRecovery()
{
    m_recoveryDue->stop();
    if (m_unsaved)
        writeRecovery(dataFolder(), Recovery { m_recorder->rows(), titleLabel->text(), m_fullScreen });
}

void ContestWindow::keepRecoverySoon()
{
    // Votes come in bursts: one write after the burst's paint, not one per vote before it.
    if (m_unsaved)
        m_recoveryDue->start();
}

void ContestWindow::offerRecovery()
{
    const std::optional<Recovery> kept = readRecovery(dataFolder());
    if (!kept || m_unloaded)
        return;
    if (!m_prompts->askYesNo(this, kRecoveryQuestion, kSaveQuestionTitle, true)) {
        removeRecovery(dataFolder());
        return;
    }
    m_recorder->restore(kept->rows);
    m_unsaved = true;
    if (!kept->title.isEmpty()) {
        titleLabel->setText(kept->title);
        fitTitle();
    }
    if (kept->fullScreen && !m_fullScreen) {
        fullScreenCheck->setChecked(true);
        enterFullScreen();
    }
}

void ContestWindow::clearResults()
{
    resultsList->clear();
    m_unsaved = false;
    m_recoveryDue->stop();
    removeRecovery(dataFolder());
}

bool ContestWindow::keepUnsavedResults()
{
    if (!m_unsaved)
        return true;
    const ResultsSave out = saveResultsWithTableAndReport(
        m_programDir, m_fileCounter, m_recorder->rows(), titleLabel->text(), platform::services().clock->now());
    m_fileCounter = out.text.number;
    if (!out.complete()) {
        notice(saveFailedMessage(out));
        return false;
    }
    notice(kSavedBeforeEmptyingMessage.arg(QFileInfo(out.text.path).fileName()));
    return true;
}

void ContestWindow::saveResults()
{
    // Enter answers No: a stray click on the list and an Enter meant for
    // something else keep the list.
    if (!m_prompts->askYesNo(this, kSaveQuestion, kSaveQuestionTitle, false))
        return;
    const ResultsSave out = saveResultsWithTableAndReport(
        m_programDir, m_fileCounter, m_recorder->rows(), titleLabel->text(), platform::services().clock->now());
    m_fileCounter = out.text.number;
    if (!out.complete()) {
        // The list stays: not all of it has been kept anywhere yet.
        message(saveFailedMessage(out));
        return;
    }
    message(kSavedMessage);
    platform::services().web->open(QUrl::fromLocalFile(out.reportPath).toString());
    clearResults();
}

void ContestWindow::loadTotals()
{
    if (!fillFromTotals())
        message(kTotalsMissingMessage);
}

bool ContestWindow::fillFromTotals()
{
    const std::optional<QStringList> lines = contest::loadTotals(m_programDir);
    if (!lines)
        return false;
    // The totals take the list's place once the records it held are saved.
    if (!keepUnsavedResults())
        return true;
    clearResults();
    resultsList->addItems(*lines);
    return true;
}

void ContestWindow::announce()
{
    announceResults(true);
}

void ContestWindow::announceResults(bool hidePanel)
{
    for (QWidget* w : { static_cast<QWidget*>(clockLabel), static_cast<QWidget*>(speakerLabel),
             static_cast<QWidget*>(hundredthsLabel) })
        w->hide();
    if (hidePanel)
        settingsPanel->hide();
    setMainButtonsVisible(false);
    wipe();
    m_announcing = true;
    m_announcePage = 0;
    showAnnouncement();
}

void ContestWindow::showAnnouncement()
{
    m_surface.wipe();
    m_itemBounds.clear();
    AnnounceFrame f;
    f.width = width();
    f.height = height();
    f.speakerTop = speakerLabel->y();
    f.speakerHeight = speakerLabel->height();
    // Measured in the font the rows are printed in, one set of metrics per size.
    std::map<double, QFontMetricsF> metrics;
    const auto metricsAt = [&metrics](double points) -> const QFontMetricsF& {
        auto at = metrics.find(points);
        if (at == metrics.end())
            at = metrics.emplace(points, QFontMetricsF(printFont(points))).first;
        return at->second;
    };
    AnnounceFont font;
    font.points = speakerLabel->font().pointSizeF();
    font.lineHeight = [&](double points) { return metricsAt(points).height(); };
    font.width = [&](const QString& text, double points) { return metricsAt(points).horizontalAdvance(text); };
    const Announcement a = contest::announce(results(), f, font, m_announcePage);
    m_announcePage = a.page;
    const unsigned colour = rgbOf(m_printColour);
    for (const AnnouncedLine& line : a.lines)
        m_surface.print(line.at, line.text, a.points, colour);
    if (!a.pageLine.text.isEmpty())
        m_surface.print(a.pageLine.at, a.pageLine.text, a.points, colour);
    m_printCursor = int(a.lastColumnX);
    m_printFontSize = 10;
    update();
}

void ContestWindow::turnPage(int by)
{
    // Past the last page stays on it (the layout clamps); before the first on the first.
    m_announcePage = std::max(0, m_announcePage + by);
    showAnnouncement();
}

void ContestWindow::returnFromAnnouncement()
{
    clockLabel->show();
    speakerLabel->show();
    hundredthsLabel->show();
    wipe();
}

void ContestWindow::drawVote(qint64 judge, bool known, bool agree)
{
    // The settings panel stays: the operator may be typing the next name.
    clockLabel->hide();
    hundredthsLabel->hide();
    setMainButtonsVisible(false);
    m_votes.push_back({ judge, known, agree });
    if (known && m_recorder->vote(judge, agree))
        keepRecoverySoon();
    VoteFrame f;
    f.width = width();
    f.height = height();
    f.speakerTop = speakerLabel->y();
    f.speakerHeight = speakerLabel->height();
    m_printCursor = int(voteGridLeft(f));
    // The grid shrinks when a judge beyond it votes, so that every mark stays on screen.
    qint64 highest = 1;
    for (const CastVote& v : m_votes)
        highest = std::max(highest, v.judge);
    const double labelFont = speakerLabel->font().pointSizeF() * 2 / 3;
    const double widestLabel
        = QFontMetricsF(printFont(labelFont)).horizontalAdvance(voteLabel(highest, true, false));
    f.scale = voteScale(highest, f, widestLabel);
    if (f.scale != m_voteScale) {
        m_voteScale = f.scale;
        m_surface.removeIf([](const SurfaceItem& item) { return item.vote; });
        m_itemBounds.clear();
        for (const CastVote& v : m_votes)
            addVoteMark(v, f, labelFont);
        update();
        return;
    }
    const std::size_t first = m_surface.items().size();
    addVoteMark(m_votes.back(), f, labelFont);
    updateItemsFrom(first);
}

void ContestWindow::addVoteMark(const CastVote& v, const VoteFrame& f, double labelFont)
{
    const VoteMark m = placeVote(v.judge, voteLabel(v.judge, v.known, v.agree), f);
    // An unknown vote letter keeps the window's fill colour, black.
    const unsigned fill = !v.known ? 0u : v.agree ? kAgreeRgb : kOpposeRgb;
    m_surface.ellipse(m.centre, m.radiusX, m.radiusY, fill);
    if (!m.label.isEmpty())
        m_surface.print(m.labelAt, m.label, labelFont * f.scale, rgbOf(m_printColour), true);
}

} // namespace tamsel::contest
