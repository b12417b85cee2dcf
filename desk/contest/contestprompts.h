#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tamsel::contest {

// The modal boxes of the contest window. The window asks through this so
// that tests can answer; the program uses ModalContestPrompts.
class ContestPrompts {
public:
    virtual ~ContestPrompts() = default;
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // Yes / No; true for Yes. Enter gives `enterMeansYes`: a question whose
    // Yes loses or repeats something takes No.
    virtual bool askYesNo(QWidget* parent, const QString& text, const QString& title, bool enterMeansYes) = 0;
    // An input box with an empty default; nothing when it is cancelled.
    virtual std::optional<QString> askText(QWidget* parent, const QString& prompt) = 0;
};

class ModalContestPrompts final : public ContestPrompts {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text, const QString& title, bool enterMeansYes) override;
    std::optional<QString> askText(QWidget* parent, const QString& prompt) override;
};

// Answers every box at once without showing it (No, nothing typed): for
// pictures and measurements that must never wait for a click.
class SilentContestPrompts final : public ContestPrompts {
public:
    void showMessage(QWidget*, const QString&) override { }
    bool askYesNo(QWidget*, const QString&, const QString&, bool) override { return false; }
    std::optional<QString> askText(QWidget*, const QString&) override { return std::nullopt; }
};

} // namespace tamsel::contest
