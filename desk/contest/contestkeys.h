#pragma once

#include <Qt>

#include <vector>

namespace tamsel::contest {

// What a hot key of the contest window asks for.
enum class HotKey {
    Start, // F1
    Stop, // F5
    Record, // Enter, F4
    OpenPanel, // F8
    Reset, // F9
    HideButtons, // F10
    ShowButtons, // F11
    OpaqueBackground, // Ctrl+R
    SeeThrough, // Ctrl+T
    ClockLeft, // Ctrl+arrows: move the clock 10 pixels
    ClockRight,
    ClockUp,
    ClockDown,
    ClockBigger, // keypad +
    ClockSmaller, // keypad -
    TitleUp, // Shift+Up / Down: move title and speaker line 10 pixels
    TitleDown,
    TitleSmaller, // Shift+Left
    TitleBigger, // Shift+Right
    Return, // Alt+N
    OpenLink, // Ctrl+K
    CloseLink, // Ctrl+L
    Announce, // Alt+M
    LoadTotals, // Alt+D
    NextPage, // Page Down, while an announcement has pages
    PreviousPage, // Page Up
};

// The window's state the hot keys depend on, read before the key is handled.
struct HotKeyState {
    bool startEnabled = true;
    bool stopEnabled = true;
    bool recordEnabled = true;
    bool settingsEnabled = true;
    bool resetEnabled = true;
    bool okVisible = false;
    bool panelVisible = false;
    bool announcing = false; // the results are announced (Alt+M) and not returned from
};

// The actions of one key press, in the order of the hot-key table. Keys
// with a modifier in the table need exactly that modifier (the keypad flag
// aside); the others take any. The key still goes on to the focused control.
std::vector<HotKey> hotKeyActions(int key, Qt::KeyboardModifiers modifiers, const HotKeyState& state);

} // namespace tamsel::contest
