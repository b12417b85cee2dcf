#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace tamsel {
class SettingsStore;
}

namespace tamsel::hub {

// What the relay keeps in the per-user store between runs: the boxes the
// operator filled in, whether the big screen is to be linked, and the host
// of each judge that connected. A relay started again after a crash shows
// the boxes, dials the big screen by itself and gives each returning judge
// the number it had (a judge renumbered would vote in another judge's place).
// A relay that ends normally forgets the judges and the link.
class RelayMemory {
public:
    static inline const QString kApp = QStringLiteral("tamselhub");

    struct Boxes {
        QString screenAddress;
        QString serverPort;
        QString localPort;
    };

    // Without a store nothing is kept and everything reads as empty.
    explicit RelayMemory(SettingsStore* store = nullptr);

    // Empty fields were never kept.
    Boxes boxes() const;
    // Writes the fields that changed.
    void keepBoxes(const Boxes& boxes);

    bool screenWanted() const;
    void keepScreenWanted(bool wanted);

    // (number, host) of the judges that connected since the last normal end.
    std::vector<std::pair<int, QString>> judges() const;
    void keepJudge(int number, const QString& address);
    void forgetJudges();

private:
    QString value(const QString& section, const QString& key) const;
    void set(const QString& section, const QString& key, const QString& value);

    SettingsStore* m_store;
};

} // namespace tamsel::hub
