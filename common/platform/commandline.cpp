/*
 * Answers --help, --version and wrong arguments before the program starts.
 * answerInformationRequest scans the arguments and builds the help from ProgramUsage. It checks
 * what is left with firstUnknownArgument against the options QApplication removes. The argc/argv
 * form decodes the arguments, prints the answer to stdout for exit code 0 or to stderr otherwise,
 * and returns that code. nullopt means the program carries on.
 */
#include "common/platform/commandline.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace tamsel::platform {
namespace {

QString programVersion()
{
    return QStringLiteral(TAMSEL_VERSION);
}

QString helpText(const ProgramUsage& usage)
{
    QString text = QStringLiteral("用法 / Usage: %1 [选项 / options]\n%2\n\n").arg(usage.program, usage.summary);
    // Copied, so help and version are added without changing the caller's usage.
    std::vector<CommandLineOption> options = usage.options;
    options.push_back({QStringLiteral("help"), {}, QStringLiteral("显示本帮助 / show this help")});
    options.push_back({QStringLiteral("version"), {}, QStringLiteral("显示版本 / show the version")});
    qsizetype width = 0;
    QStringList heads;
    for (const CommandLineOption& option : options) {
        QString head = QStringLiteral("--") + option.name;
        if (!option.valueName.isEmpty())
            head += u' ' + option.valueName;
        // The widest head sets the padding, so the descriptions line up. With "--port N" (8) and
        // "--version" (9), every head is padded to 9.
        width = std::max(width, head.size());
        heads.append(head);
    }
    for (std::size_t i = 0; i < options.size(); ++i)
        text += QStringLiteral("  %1  %2\n")
                    .arg(heads[static_cast<qsizetype>(i)].leftJustified(width), options[i].description);
    text += QStringLiteral("\n手册 / Manual: man %1\n").arg(usage.program);
    return text;
}

// The options QApplication takes away from the arguments on X11, spelt with
// one dash or two. Those of the first list take a value.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue{"platform", "platformpluginpath", "platformtheme",
    "plugin", "qwindowgeometry", "qwindowtitle", "qwindowicon", "geometry", "title", "icon", "display", "name",
    "visual", "session", "style", "stylesheet"};
constexpr std::array<std::string_view, 5> kQtSwitches{"reverse", "widgetcount", "nograb", "dograb", "testability"};
// Those that also take their value after "=".
constexpr std::array<std::string_view, 3> kQtJoinedValues{"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its dashes, or empty when it is not an option.
QByteArray optionName(const QString& argument)
{
    // A lone "-" or an empty word is not an option. "-x" gives "x" and "--style=a" gives
    // "style=a".
    if (argument.size() < 2 || argument[0] != u'-')
        return {};
    return argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1).toUtf8();
}

template <std::size_t N>
bool isListed(const std::array<std::string_view, N>& list, const QByteArray& name)
{
    // Exact matches only, so "style=a" is not found here and is left to hasJoinedValue.
    return std::find(list.begin(), list.end(), std::string_view(name.constData(), std::size_t(name.size())))
        != list.end();
}

bool hasJoinedValue(const QByteArray& name)
{
    return std::any_of(kQtJoinedValues.begin(), kQtJoinedValues.end(), [&](std::string_view prefix) {
        return name.startsWith(QByteArray(prefix.data(), qsizetype(prefix.size())));
    });
}

bool isOwnOption(const ProgramUsage& usage, const QString& argument)
{
    return std::any_of(usage.options.begin(), usage.options.end(),
                       [&](const CommandLineOption& option) { return argument == QStringLiteral("--") + option.name; });
}

} // namespace

QString firstUnknownArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray name = optionName(arguments[i]);
        // An option that takes a value skips the next word too: "-display :1" skips ":1". Any word
        // that is neither a listed Qt option nor a joined value is returned, including the
        // program's own options and plain words.
        if (isListed(kQtOptionsWithValue, name))
            ++i;
        else if (!isListed(kQtSwitches, name) && !hasJoinedValue(name))
            return arguments[i];
    }
    // A null QString means nothing unknown was found; callers test isNull().
    return {};
}

std::optional<InformationAnswer> answerInformationRequest(const ProgramUsage& usage, const QStringList& arguments)
{
    // The first word is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A "--" ends only the search for help and version.
        if (argument == QStringLiteral("--"))
            break;
        // Help and version win wherever they stand before "--", even after a bad argument.
        if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help"))
            return InformationAnswer{helpText(usage), 0};
        if (argument == QStringLiteral("--version"))
            return InformationAnswer{QStringLiteral("%1 %2\n").arg(usage.program, programVersion()), 0};
    }
    // The program reads its own option's arguments itself.
    if (arguments.size() > 1 && isOwnOption(usage, arguments[1]))
        return std::nullopt;
    const QString unknown = firstUnknownArgument(arguments);
    if (unknown.isNull())
        return std::nullopt;
    // For example, ["prog", "-x"] gives unknown option "-x", and ["prog", "file"] gives unexpected
    // argument "file".
    const QString what = isOwnOption(usage, unknown) ? QStringLiteral("\"%1\" must come first")
                         : unknown.startsWith(u'-') ? QStringLiteral("unknown option \"%1\"")
                                                    : QStringLiteral("unexpected argument \"%1\"");
    return InformationAnswer{QStringLiteral("%1: %2 (%1 --help lists the options)\n").arg(usage.program, what.arg(unknown)),
                             kUsageExitCode};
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
    // Exit code 0, from help or version, goes to stdout; a usage error goes to stderr.
    FILE* to = answer->exitCode == 0 ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
    std::fflush(to);
    return answer->exitCode;
}

} // namespace tamsel::platform
