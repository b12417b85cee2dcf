/*
 * Maps one key press to the contest window's hot-key actions by walking a fixed table of rows,
 * each pairing a key-and-modifier test with a gate on the window state in HotKeyState. Every
 * matching row appends its action, so the result lists matches in table order and is empty when
 * nothing matches.
 */
#include "desk/contest/contestkeys.h"

namespace tamsel::contest {

std::vector<HotKey> hotKeyActions(int key, Qt::KeyboardModifiers modifiers, const HotKeyState& s)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The keypad flag is masked out before the exact-modifier tests, so Ctrl plus a keypad arrow
    // still counts as Ctrl alone; only keypad + and - test the flag itself.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    // Exact equality: Ctrl+Shift+R matches neither the Ctrl rows nor the Shift rows.
    const bool ctrl = held == Qt::ControlModifier;
    const bool shift = held == Qt::ShiftModifier;
    const bool alt = held == Qt::AltModifier;

    std::vector<HotKey> out;
    const auto row = [&](bool matches, HotKey action) {
        if (matches)
            out.push_back(action);
    };
    // Rows with no modifier test, such as F1 to F11 and the page keys, fire whatever modifiers are
    // held.
    row(key == Qt::Key_F1 && s.startEnabled, HotKey::Start);
    row(key == Qt::Key_F5 && s.stopEnabled, HotKey::Stop);
    // Enter gives Record only while the settings panel is hidden, F4 only while Record is enabled;
    // the two gates are independent.
    row((key == Qt::Key_Return || key == Qt::Key_Enter) && !s.panelVisible, HotKey::Record);
    row(key == Qt::Key_F4 && s.recordEnabled, HotKey::Record);
    row(key == Qt::Key_F8 && s.settingsEnabled && !s.okVisible, HotKey::OpenPanel);
    row(key == Qt::Key_F9 && s.resetEnabled, HotKey::Reset);
    row(key == Qt::Key_F10, HotKey::HideButtons);
    row(key == Qt::Key_F11, HotKey::ShowButtons);
    row(key == Qt::Key_R && ctrl, HotKey::OpaqueBackground);
    row(key == Qt::Key_T && ctrl, HotKey::SeeThrough);
    row(key == Qt::Key_Left && ctrl, HotKey::ClockLeft);
    row(key == Qt::Key_Right && ctrl, HotKey::ClockRight);
    row(key == Qt::Key_Up && ctrl, HotKey::ClockUp);
    row(key == Qt::Key_Down && ctrl, HotKey::ClockDown);
    row(key == Qt::Key_Plus && keypad, HotKey::ClockBigger);
    row(key == Qt::Key_Minus && keypad, HotKey::ClockSmaller);
    row(key == Qt::Key_Up && shift, HotKey::TitleUp);
    row(key == Qt::Key_Down && shift, HotKey::TitleDown);
    row(key == Qt::Key_Left && shift, HotKey::TitleSmaller);
    row(key == Qt::Key_Right && shift, HotKey::TitleBigger);
    row(key == Qt::Key_N && alt, HotKey::Return);
    row(key == Qt::Key_K && ctrl, HotKey::OpenLink);
    row(key == Qt::Key_L && ctrl, HotKey::CloseLink);
    row(key == Qt::Key_M && alt, HotKey::Announce);
    row(key == Qt::Key_D && alt, HotKey::LoadTotals);
    row(key == Qt::Key_PageDown && s.announcing, HotKey::NextPage);
    row(key == Qt::Key_PageUp && s.announcing, HotKey::PreviousPage);
    return out;
}

} // namespace tamsel::contest
