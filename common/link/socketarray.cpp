/*
 * Keeps a growing list of TcpLink elements owned by this object and re-emits each element's
 * signals with that element's index added in front. Element 0 is created by the constructor. add()
 * wires an element once, when it is created; at(), highestClosed() and closeAll() only read or act
 * on the list.
 */
#include "common/link/socketarray.h"

namespace tamsel::link {

SocketArray::SocketArray(QObject* parent)
    : QObject(parent)
{
    add();
}

TcpLink* SocketArray::at(int index) const
{
    // Out-of-range indexes, such as -1 or size(), give nullptr here, whereas operator[] goes
    // through vector::at and throws std::out_of_range.
    return index >= 0 && index < size() ? m_links[std::size_t(index)] : nullptr;
}

int SocketArray::add()
{
    const int index = size();
    auto* link = new TcpLink(this);
    m_links.push_back(link);
    // The index is captured by value, which holds because elements are never removed and so keep
    // their index for life.
    connect(link, &TcpLink::connectionRequest, this, [this, index](int id) { emit connectionRequest(index, id); });
    connect(link, &TcpLink::dataArrival, this, [this, index](qint64 n) { emit dataArrival(index, n); });
    connect(link, &TcpLink::connected, this, [this, index] { emit connected(index); });
    connect(link, &TcpLink::closed, this, [this, index] { emit closed(index); });
    connect(link, &TcpLink::error, this,
        [this, index](int code, const QString& text) { emit error(index, code, text); });
    return index;
}

int SocketArray::highestClosed() const
{
    // The loop stops at 1, so element 0 is never offered for reuse. With elements 0..3 where 2 is
    // closed and 3 connected, the result is 2.
    for (int i = highest(); i >= 1; --i)
        if (m_links[std::size_t(i)]->state() == TcpLink::State::Closed)
            return i;
    return 0;
}

void SocketArray::closeAll()
{
    for (TcpLink* link : m_links)
        link->close();
}

} // namespace tamsel::link
