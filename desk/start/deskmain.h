#pragma once

namespace tamsel::desk {

// The program: one instance per user, the widget's load sequence, and an
// unload that also runs when the session ends or the process is told to stop.
int runDesk(int argc, char** argv);

} // namespace tamsel::desk
