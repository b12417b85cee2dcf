#include "common/platform/commandline.h"

#include <algorithm>
#include <cstdio>

namespace tamsel::platform {
namespace {

QString programVersion()
{
    return QStringLiteral(TAMSEL_VERSION);
}

QString helpText(const ProgramUsage& usage)
{
    QString text = QStringLiteral("用法 / Usage: %1 [选项 / options]\n%2\n\n").arg(usage.program, usage.summary);
    std::vector<CommandLineOption> options = usage.options;
    options.push_back({QStringLiteral("help"), {}, QStringLiteral("显示本帮助 / show this help")});
    options.push_back({QStringLiteral("version"), {}, QStringLiteral("显示版本 / show the version")});
    qsizetype width = 0;
    QStringList heads;
    for (const CommandLineOption& option : options) {
        QString head = QStringLiteral("--") + option.name;
        if (!option.valueName.isEmpty())
            head += u' ' + option.valueName;
        width = std::max(width, head.size());
        heads.append(head);
    }
    for (std::size_t i = 0; i < options.size(); ++i)
        text += QStringLiteral("  %1  %2\n")
                    .arg(heads[static_cast<qsizetype>(i)].leftJustified(width), options[i].description);
    text += QStringLiteral("\n手册 / Manual: man %1\n").arg(usage.program);
    return text;
}

} // namespace

std::optional<InformationAnswer> answerInformationRequest(const ProgramUsage& usage, const QStringList& arguments)
{
    // The first word is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--"))
            break;
        if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help"))
            return InformationAnswer{helpText(usage), 0};
        if (argument == QStringLiteral("--version"))
            return InformationAnswer{QStringLiteral("%1 %2\n").arg(usage.program, programVersion()), 0};
    }
    return std::nullopt;
}

std::optional<int> answerInformationRequest(const ProgramUsage& usage, int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<InformationAnswer> answer = answerInformationRequest(usage, arguments);
    if (!answer)
        return std::nullopt;
    const QByteArray bytes = answer->text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    return answer->exitCode;
}

} // namespace tamsel::platform
