#include "judge/judgeports.h"

#include "common/link/contestlink.h"

namespace tamsel::judge {

using link::Checked;
using link::ContestLink;

Checked<RegistrationPlan> JudgePorts::registration(const JudgeBoxes& boxes)
{
    const Checked<QString> own = link::checkAddressBox(kOwnAddress, boxes.ownAddress);
    if (!own)
        return Checked<RegistrationPlan>::fail(own.problem);
    const Checked<QString> server = link::checkAddressBox(kServerAddress, boxes.serverAddress);
    if (!server)
        return Checked<RegistrationPlan>::fail(server.problem);
    const Checked<quint16> remote
        = link::checkPortBox(kServerPort, boxes.serverPort, ContestLink::kRegistrationOffset);
    if (!remote)
        return Checked<RegistrationPlan>::fail(remote.problem);
    const Checked<quint16> local = link::checkPortBox(kLocalPort, boxes.localPort, ContestLink::kAnswerOffset);
    if (!local)
        return Checked<RegistrationPlan>::fail(local.problem);
    return {RegistrationPlan{*server, *remote, *local, ContestLink::registration(boxes.ownAddress)}, {}};
}

Checked<RaisedPorts> JudgePorts::raised(const JudgeBoxes& boxes, qint64 answer)
{
    const Checked<quint16> server = link::checkPortBox(kServerPort, boxes.serverPort, answer);
    if (!server)
        return Checked<RaisedPorts>::fail(server.problem);
    const Checked<quint16> local = link::checkPortBox(kLocalPort, boxes.localPort, answer);
    if (!local)
        return Checked<RaisedPorts>::fail(local.problem);
    return {RaisedPorts{QString::number(*server), QString::number(*local)}, {}};
}

Checked<LinkPorts> JudgePorts::linkPorts(const JudgeBoxes& boxes)
{
    const Checked<QString> server = link::checkAddressBox(kServerAddress, boxes.serverAddress);
    if (!server)
        return Checked<LinkPorts>::fail(server.problem);
    const Checked<quint16> remote = link::checkPortBox(kServerPort, boxes.serverPort);
    if (!remote)
        return Checked<LinkPorts>::fail(remote.problem);
    const Checked<quint16> local = link::checkPortBox(kLocalPort, boxes.localPort);
    if (!local)
        return Checked<LinkPorts>::fail(local.problem);
    return {LinkPorts{*server, *remote, *local}, {}};
}

Checked<QString> JudgePorts::nextServerPort(const JudgeBoxes& boxes)
{
    const Checked<quint16> next = link::checkPortBox(kServerPort, boxes.serverPort, 1);
    if (!next)
        return Checked<QString>::fail(next.problem);
    return {QString::number(*next), {}};
}

QString JudgePorts::caption(QStringView number)
{
    return QStringLiteral("评委") + number.toString() + QStringLiteral("号");
}

} // namespace tamsel::judge
