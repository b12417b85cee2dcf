#pragma once

#include "common/platform/commandline.h"

#include <optional>

namespace tamsel::desk {

// tamseldesk's command line: what --help lists, and the requests answered on
// the terminal before any window opens. An option of the program's own joins
// the usage's list here and gets its answer in answerCommandLine.
platform::ProgramUsage deskUsage();
std::optional<int> answerCommandLine(int argc, char** argv);

} // namespace tamsel::desk
