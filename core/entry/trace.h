#pragma once
// The trace log: one text file per calendar month in the protocol directory,
// named program title + "_trace_" + MM + ".txt", appended to across years. A
// line is the date, TAB, the time of day (the user's regional formats), TAB,
// the text, CR LF. The file is opened and closed for every line, so it can be
// read and deleted while the program runs.
//
// When a line cannot be written, the error box appears once for the whole run
// and the trace then goes quiet: later lines are still tried, silently, so a
// trace folder that went missing never stops an unattended series with a box
// for every line.
#include <string>

namespace kov {

// Program-wide trace settings.
struct TraceState {
    bool TraceMode = false;   // trace lines are written
    bool TraceMsgBox = false; // each line is also shown in a message box first
    // The trace directory ([Directories] Protocols, with a trailing "/"); empty
    // until the settings are read: then the program's directory.
    std::string Protocols;
    bool failureShown = false; // the one error box of the run has been shown
};
TraceState& traceState();

// The trace file for a month (1 to 12).
std::string traceFilePath(int month);
// The trace file of the current month.
std::string currentTraceFilePath();

// Appends one line when force is on or trace mode is on.
void writeTraceFile(const std::string& line, bool force = false);

// A hook the program wires at start was found unset: a programming error, not
// something the user can mend. Always traced; the command then does nothing.
void traceUnsetHook(const std::string& where);

} // namespace kov
