#pragma once

namespace vornex {

// SIGTERM, SIGINT and SIGHUP end the event loop as closing the window does:
// main() then returns and the shutdown runs in its order (decodes halted,
// workers joined, the services and the store closed, temporary files
// removed), where the signal's default would end the process where it stands.
// A signal the process was started with ignored (nohup, a background job)
// stays ignored. Call once, just before the application's event loop runs: an
// event loop of its own before that one would take the signal and could not
// end the application.
void quitOnSignals();

}  // namespace vornex
