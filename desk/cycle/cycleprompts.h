#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tamsel {

// The modal boxes of the cycle reminder. The window asks through this so
// that tests can answer; the program uses ModalCyclePrompts.
class CyclePrompts {
public:
    virtual ~CyclePrompts() = default;
    // An input box whose entry is masked; nothing when it is cancelled.
    virtual std::optional<QString> askPassword(QWidget* parent, const QString& prompt) = 0;
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
};

// Application-modal input and message boxes titled with the program's name.
class ModalCyclePrompts final : public CyclePrompts {
public:
    std::optional<QString> askPassword(QWidget* parent, const QString& prompt) override;
    void showMessage(QWidget* parent, const QString& text) override;
};

} // namespace tamsel
