#pragma once
// Closing the application when the system asks a process to end: SIGTERM (the session logging
// out, a service manager, kill) and SIGINT (Ctrl+C in the terminal that started it) close the
// main form as its close box does, so its OnCloseQuery and OnClose run and the loop ends the
// usual way.
//
// The signal handler only writes the signal's number to a pipe (all it may do); the pipe is
// watched by the message loop, and on the GUI thread the main form gets WM_CLOSE. A second
// signal while the first close is still running (a close query that waits for the user) is one
// more close request, not a hard exit.

// Installs the handlers for SIGTERM and SIGINT (once; later calls do nothing). Call on the GUI
// thread after the application object exists. Returns false when the pipe or the handlers
// could not be set up; the signals then keep their default action.
bool CloseMainFormOnTerminationSignals();
