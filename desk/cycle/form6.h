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
class Form6 : public QWidget {
    Q_OBJECT

public:
    explicit Form6(SettingsStore& store, QWidget* parent = nullptr);
    ~Form6() override;

    // What the widget, the companion window and the calendar read. Asking
    // loads the window (unshown) the first time, as reading a control would.
    const CycleData& cycleData();
    bool alertActive(); // for today's date
    bool rangeExpired(); // for today's date
    // Starts the one-shot roll-forward timer (Timer1), loading the window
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
    // Writes the record to the store, stops Timer1 and hides the window.
    void unload();

    // Controls, named as other windows and the tests know them.
    QLabel* Label1 = nullptr; // captions of the first row
    QLabel* Label2 = nullptr; // captions of the second row
    QLabel* Label4 = nullptr; // ovulation windows
    QLabel* Label5 = nullptr; // ovulation days
    QDateEdit* DTPicker1 = nullptr; // last start
    QDateEdit* DTPicker2 = nullptr; // range start S
    QDateEdit* DTPicker3 = nullptr; // range end E
    QLineEdit* Text1 = nullptr; // password (masked)
    QLineEdit* Text2 = nullptr; // cycle length C
    QLineEdit* Text3 = nullptr; // duration D
    QCheckBox* Check1 = nullptr; // alert switch
    QPushButton* Command1 = nullptr; // calculate
    QPushButton* CloseButton = nullptr; // closes the window where no frame offers it
    QTimer* Timer1 = nullptr; // roll-forward, one shot

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command1_Click();
    void Timer1_Timer();
    void Text1_Edited();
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
