#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace tamsel::link {

// A value read from an editable box before a socket uses it: the value, or
// the text for the window's status line saying what is wrong with the box.
template <typename T>
struct Checked {
    std::optional<T> value;
    QString problem; // empty when value is set

    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }

    static Checked fail(QString why) { return {std::nullopt, std::move(why)}; }
};

// The problem of the first check that failed; empty when all passed.
template <typename... Checks>
QString firstProblem(const Checks&... checks)
{
    QString problem;
    ((problem.isEmpty() ? void(problem = checks.problem) : void()), ...);
    return problem;
}

// A port box read strictly: digits only (blanks around them allowed), 1 …
// 65535. The port the socket gets is the box plus offset (the registration
// ports are box − 1 and box + 1000, a judge's link ports box + n); it has to
// be a port too. `caption` names the box in the problem text.
Checked<quint16> checkPortBox(QStringView caption, QStringView box, qint64 offset = 0);

// An address box: a dotted IPv4 address (blanks around it allowed), given
// back in its plain form ("192.168.001.002" → "192.168.1.2"). Host names are
// refused: the boxes ask for IP addresses.
Checked<QString> checkAddressBox(QStringView caption, QStringView box);

} // namespace tamsel::link
