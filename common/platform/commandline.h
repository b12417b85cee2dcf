#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tamsel::platform {

// An option a program takes besides --help and --version. It comes first, and
// the program reads what follows it.
struct CommandLineOption {
    QString name; // without the leading "--"
    QString valueName; // empty for a switch
    QString description; // one line, Chinese and English
};

// What --help tells about a program.
struct ProgramUsage {
    QString program;
    QString summary; // one line or more, Chinese and English
    std::vector<CommandLineOption> options;
};

// The answer to -h/--help or --version, or to an argument that is neither the
// program's nor Qt's (-platform, -display ...), read before any window is made
// so that it needs no display: the text to print and the exit code. Help and
// version go to standard output with 0; an unknown argument is one line for
// standard error with 2.
struct InformationAnswer {
    QString text;
    int exitCode = 0;
};

inline constexpr int kUsageExitCode = 2;

// The first argument after the program's name that is not one of Qt's own
// options (with its value); empty when there is none.
QString firstUnknownArgument(const QStringList& arguments);
std::optional<InformationAnswer> answerInformationRequest(const ProgramUsage& usage, const QStringList& arguments);

// The same for main()'s arguments: prints the answer and returns the exit
// code when the program has nothing more to do.
std::optional<int> answerInformationRequest(const ProgramUsage& usage, int argc, char** argv);

} // namespace tamsel::platform
