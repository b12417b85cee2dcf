/*
 * Turns the texts of the judge's address and port boxes into checked values for its sockets. Each
 * function checks only the boxes it uses, with link::checkAddressBox and link::checkPortBox,
 * naming them by the JudgePorts constants. It returns either the ready values with an empty
 * problem or Checked::fail carrying the problem that link::firstProblem picks from those checks.
 */
#include "judge/judgeports.h"

#include "common/link/contestlink.h"

namespace tamsel::judge {

using link::Checked;
using link::ContestLink;

// All four boxes are checked before any problem is returned. The datagram is built from the
// own-address box text as typed, and the two ports are shifted by ContestLink's registration and
// answer offsets.
Checked<RegistrationPlan> JudgePorts::registration(const JudgeBoxes& boxes)
{
    const auto own = link::checkAddressBox(kOwnAddress, boxes.ownAddress);
    const auto server = link::checkAddressBox(kServerAddress, boxes.serverAddress);
    const auto remote = link::checkPortBox(kServerPort, boxes.serverPort, ContestLink::kRegistrationOffset);
    const auto local = link::checkPortBox(kLocalPort, boxes.localPort, ContestLink::kAnswerOffset);
    if (QString problem = link::firstProblem(own, server, remote, local); !problem.isEmpty())
        return Checked<RegistrationPlan>::fail(problem);
    return {RegistrationPlan{*server, *remote, *local, ContestLink::registration(boxes.ownAddress)}, {}};
}

// The relay's answer is the offset for both boxes, e.g. boxes "7000" and "8000" with answer 3 give
// "7003" and "8003".
Checked<RaisedPorts> JudgePorts::raised(const JudgeBoxes& boxes, qint64 answer)
{
    const auto server = link::checkPortBox(kServerPort, boxes.serverPort, answer);
    const auto local = link::checkPortBox(kLocalPort, boxes.localPort, answer);
    if (QString problem = link::firstProblem(server, local); !problem.isEmpty())
        return Checked<RaisedPorts>::fail(problem);
    return {RaisedPorts{QString::number(*server), QString::number(*local)}, {}};
}

// Ports are taken as they stand, with no offset, since registration has already raised them.
Checked<LinkPorts> JudgePorts::linkPorts(const JudgeBoxes& boxes)
{
    const auto server = link::checkAddressBox(kServerAddress, boxes.serverAddress);
    const auto remote = link::checkPortBox(kServerPort, boxes.serverPort);
    const auto local = link::checkPortBox(kLocalPort, boxes.localPort);
    if (QString problem = link::firstProblem(server, remote, local); !problem.isEmpty())
        return Checked<LinkPorts>::fail(problem);
    return {LinkPorts{*server, *remote, *local}, {}};
}

Checked<QString> JudgePorts::nextServerPort(const JudgeBoxes& boxes)
{
    // Offset 1, so a box of "7000" gives "7001".
    const auto next = link::checkPortBox(kServerPort, boxes.serverPort, 1);
    if (!next)
        return Checked<QString>::fail(next.problem);
    return {QString::number(*next), {}};
}

QString JudgePorts::caption(QStringView number)
{
    // E.g. number "3" gives "评委3号".
    return QStringLiteral("评委") + number.toString() + QStringLiteral("号");
}

QString JudgePorts::bindAddress(const JudgeBoxes& boxes)
{
    const auto own = link::checkAddressBox(kOwnAddress, boxes.ownAddress);
    const auto server = link::checkAddressBox(kServerAddress, boxes.serverAddress);
    const auto loopback = [](const QString& dotted) { return dotted.startsWith(QStringLiteral("127.")); };
    if (own && server && loopback(*own) && loopback(*server))
        return *own;
    return {};
}

} // namespace tamsel::judge
