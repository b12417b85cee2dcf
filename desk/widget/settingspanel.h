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

    QDateEdit* DTPicker1 = nullptr; // eventDate
    QLineEdit* Text2_0 = nullptr;   // eventName
    QCheckBox* Checkjy2 = nullptr;  // mute
    QCheckBox* Check1_0 = nullptr;  // ageMode
    QCheckBox* CheckYearly = nullptr; // eventYearly: 每年, beside the event date
    QCheckBox* CheckLunar = nullptr;  // eventLunar: 农历
    QCheckBox* Checkkj2 = nullptr;  // startWithSystem
    QCheckBox* Checkbk1 = nullptr;  // customBorder
    QCheckBox* Checkhs2 = nullptr;  // restoreBackground
    QCheckBox* Check1_1 = nullptr;  // calendarMode
    QCheckBox* Checkddg1 = nullptr; // timedShutdown
    QLineEdit* Text2_1 = nullptr;   // shutdownTime
    QLabel* Label19 = nullptr;      // "透明度"
    QComboBox* Combo1 = nullptr;    // opacity
    QCheckBox* Check21 = nullptr;   // shadow
    QCheckBox* Check3 = nullptr;    // bold
    FontCombo* Combo2 = nullptr;    // fontName
    QScrollBar* FlatScrollBar1 = nullptr; // text colour 1-48
    QLabel* Label20 = nullptr;      // colour swatch and its caption
    QLabel* Notice = nullptr;       // why a typed field's text was refused, under that field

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
    void FlatScrollBar1_Change(int value);
    // A typed field whose text cannot work keeps the setting it had, says
    // why under the field, and shows that setting again when left.
    void refuseAt(QWidget* field, const std::optional<QString>& refusal);
    void Combo1_Edited(const QString& text);
    void Text2_1_Edited(const QString& text);
    void Text2_0_Edited(const QString& text);
    void showStoredTexts();
    void showSwatch(const QColor& colour, const QString& caption);

    DeskSettings& m_settings;
    std::function<bool()> m_settingsMode;
    PictureChooser* m_chooser = nullptr;
};

} // namespace tamsel::desk
