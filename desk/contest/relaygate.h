#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tamsel::contest {

// Who may drive the big screen: one relay at a time. The relay is the peer
// at the address the operator set, or, with none set, the first peer that
// links after the operator opened the link. Anyone else is refused and named
// in the window's status line, so a stranger on the network can neither
// clear the results, nor vote, nor announce.
class RelayGate {
public:
    // A dotted address, or empty for "the first link after opening". A
    // relay linked from another address is no longer the relay (the window
    // closes its link and calls dropped()).
    void setRelayAddress(const QString& address);
    const QString& relayAddress() const { return m_set; }

    // Ctrl+K: listening. With no address set and no relay linked, the next
    // peer becomes the relay; a relay still linked stays the relay.
    void open();
    // Ctrl+L: nobody is linked any more; the relay is remembered.
    void close();

    // A peer asks to link. True when it is the relay (it then counts as
    // linked); false when it is refused, which the status then names.
    bool admit(const QString& peer);
    // Whether the peer at this address is the relay.
    bool isRelay(const QString& peer) const;
    // The relay's link closed; the same relay may link again.
    void dropped();

    // The window's status line for the link; empty while it is closed.
    QString status() const;

private:
    QString relay() const { return m_set.isEmpty() ? m_bound : m_set; }

    QString m_set; // the operator's choice
    QString m_bound; // the first peer after opening, when nothing is set
    bool m_open = false;
    bool m_linked = false;
    QString m_refused; // the last peer refused
    qint64 m_refusals = 0; // since the link was opened
};

// A read that is nothing but commands without a text of their own glued
// together ("#gbcj#gbcj", two votes in one read) comes apart into those
// commands; any other read stays one message. Commands that arrive glued
// are then carried out instead of landing in the results list as a line.
QList<QByteArray> splitGluedCommands(const QByteArray& read);

} // namespace tamsel::contest
