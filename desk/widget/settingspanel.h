#pragma once

#include "desk/settings/desksettings.h"
#include "desk/widget/skinnedpanel.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace tamsel::desk {

class FontCombo;
class PictureChooser;

// The settings panel of the widget: every option of the desk settings,
// grouped beside the drawn "确定" that applies it (picture, start-up,
// event). A control writes its setting at once; what it changes on the
// widget happens at once for the look, and on the zone for the rest.
class SettingsPanel : public SkinnedPanel {
    Q_OBJECT
public:
    SettingsPanel(DeskSettings& settings, std::function<bool()> settingsMode, QWidget* parent = nullptr);

    // Shows the settings in the controls; the picture chooser starts at the
    // chosen picture's folder, or at `defaultPictureFolder`.
    void showSettings(const QString& defaultPictureFolder);

    PictureChooser& chooser() { return *m_chooser; }
    // Runs the pending picture listing to its end (tests, pictures).
    void finishFills();

    // The apply zones, in twips of the panel; wider than the drawn faces.
    static bool inPictureZone(QPoint twips);
    static bool inStartupZone(QPoint twips);
    static bool inEventZone(QPoint twips);

    QDateEdit* eventDatePicker = nullptr; // eventDate
    QLineEdit* eventNameBox = nullptr;   // eventName
    QCheckBox* muteCheck = nullptr;  // mute
    QCheckBox* ageModeCheck = nullptr;  // ageMode
    QCheckBox* yearlyCheck = nullptr; // eventYearly: 每年, beside the event date
    QCheckBox* lunarCheck = nullptr;  // eventLunar: 农历
    QCheckBox* startWithSystemCheck = nullptr;  // startWithSystem
    QCheckBox* customBorderCheck = nullptr;  // customBorder
    QCheckBox* restoreBackgroundCheck = nullptr;  // restoreBackground
    QCheckBox* calendarModeCheck = nullptr;  // calendarMode
    QCheckBox* timedShutdownCheck = nullptr; // timedShutdown
    QLineEdit* shutdownTimeBox = nullptr;   // shutdownTime
    QLabel* opacityCaption = nullptr;      // "透明度"
    QComboBox* opacityCombo = nullptr;    // opacity
    QCheckBox* shadowCheck = nullptr;   // shadow
    QCheckBox* boldCheck = nullptr;    // bold
    FontCombo* fontCombo = nullptr;    // fontName
    QScrollBar* textColourScroll = nullptr; // text colour 1-48
    QLabel* colourSwatch = nullptr;      // colour swatch and its caption
    QLabel* notice = nullptr;       // why a typed field's text was refused, under that field

signals:
    void shadowClicked();
    void boldClicked();
    void opacityChanged();
    void fontChosen();
    void textColourChanged();
    void applyPictureChoice();
    void applyStartupChoice();
    void applyEventChoice();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeControls();
    void connectControls();
    void onTextColourScrolled(int value);
    // A typed field whose text cannot work keeps the setting it had, says
    // why under the field, and shows that setting again when left.
    void refuseAt(QWidget* field, const std::optional<QString>& refusal);
    void onOpacityEdited(const QString& text);
    void onShutdownTimeEdited(const QString& text);
    void onEventNameEdited(const QString& text);
    void showStoredTexts();
    void showSwatch(const QColor& colour, const QString& caption);

    DeskSettings& m_settings;
    std::function<bool()> m_settingsMode;
    PictureChooser* m_chooser = nullptr;
};

} // namespace tamsel::desk
