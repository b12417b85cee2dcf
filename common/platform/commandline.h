#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tamsel::platform {

// An option a program takes besides --help and --version.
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

// The answer to -h/--help or --version, read before any window is made so that
// it needs no display: the text to print and the exit code. Other arguments
// are the program's own or Qt's (-platform, -display ...) and get nothing.
struct InformationAnswer {
    QString text;
    int exitCode = 0;
};
std::optional<InformationAnswer> answerInformationRequest(const ProgramUsage& usage, const QStringList& arguments);

// The same for main()'s arguments: prints the answer on standard output and
// returns the exit code when the program has nothing more to do.
std::optional<int> answerInformationRequest(const ProgramUsage& usage, int argc, char** argv);

} // namespace tamsel::platform
