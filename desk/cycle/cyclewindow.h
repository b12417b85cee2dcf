#pragma once

#include "desk/cycle/cycledata.h"

#include <QPixmap>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tamsel {

class CyclePrompts;
class SettingsStore;

// The cycle reminder window. It holds the one CycleData record of the run:
// loaded from the store when the window loads, written back when it closes.
// Loading does not show it; the tray command does, behind the password.
class CycleWindow : public QWidget {
    Q_OBJECT

public:
    explicit CycleWindow(SettingsStore& store, QWidget* parent = nullptr);
    ~CycleWindow() override;

    // What the widget, the companion window and the calendar read. Asking
    // loads the window (unshown) the first time, as reading a control would.
    const CycleData& cycleData();
    bool alertActive(); // for today's date
    bool rangeExpired(); // for today's date
    // Starts the one-shot roll-forward timer, loading the window
    // unshown if needed; its tick recalculates the range for today.
    void startRollForward();

    // The tray command "红色警报": shows the window, asking for the
    // password first when one is set.
    void openWithPassword();

    // The companion window's picture, drawn behind the controls.
    void setBackgroundPicture(const QPixmap& picture);

    // Where the input and message boxes go; nullptr means the modal boxes.
    void setPrompts(CyclePrompts* prompts);

    bool isLoaded() const { return m_loaded; }
    // Reads the record from the store into the controls (once per load).
    void load();
    // Writes the record to the store, stops rollForwardTimer and hides the window.
    void unload();

    // Controls, public so the owner and the tests can reach them.
    QLabel* firstRowCaption = nullptr;
    QLabel* secondRowCaption = nullptr;
    QLabel* ovulationWindowsLabel = nullptr;
    QLabel* ovulationDaysLabel = nullptr;
    QDateEdit* lastStartPicker = nullptr;
    QDateEdit* rangeStartPicker = nullptr; // S
    QDateEdit* rangeEndPicker = nullptr; // E
    QLineEdit* passwordBox = nullptr; // masked
    QLineEdit* cycleLengthBox = nullptr; // C
    QLineEdit* durationBox = nullptr; // D
    QCheckBox* alertCheck = nullptr;
    QPushButton* calculateButton = nullptr;
    QPushButton* closeButton = nullptr; // closes the window where no frame offers it
    QTimer* rollForwardTimer = nullptr; // one shot

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void calculate();
    void rollForward();
    void onPasswordEdited();
    bool numberFieldKeyPress(QLineEdit* field, QKeyEvent* event);

    void placeControls();
    void showRecord();
    void showPasswordField();
    void commitPassword();
    void showCycle(const CycleResult& result);
    void showWindow();
    QDate today() const;
    CyclePrompts& prompts();

    SettingsStore& m_store;
    CycleData m_data;
    bool m_loaded = false;
    // Set once the user has typed in the password field since it was last
    // filled; until then the field holds only a stand-in for the stored digest.
    bool m_passwordTyped = false;
    CyclePrompts* m_prompts = nullptr;
    QPixmap m_background;
};

} // namespace tamsel
