#pragma once

#include <QIcon>

namespace tamsel::contest {

// The five picture buttons of the contest window.
enum class ContestButton { Start, Stop, Settings, Record, Reset };

QIcon contestButtonIcon(ContestButton kind);

} // namespace tamsel::contest
