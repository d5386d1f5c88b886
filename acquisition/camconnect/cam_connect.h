#pragma once
// The question when the camera stops answering: set the connection up again
// (close, wait a second, reopen as main or guide camera, send the chip size,
// back to the first binning) or switch the program into demo mode. While the
// question is open or the camera is being reopened, further calls return at
// once, so a poll timer that keeps ticking cannot stack a second question.
#include <functional>

#include "platform/program.h"

namespace kov {

struct CamConnectState {
    bool busy = false; // the question is open or the reconnection runs
    // The camera window's binning list to its first entry (as a user's choice);
    // false when the list has no entry yet (the window's load fills it later).
    std::function<bool()> selectFirstBinning;
};

inline CamConnectState& camConnectState()
{
    return program().get<CamConnectState>();
}

inline constexpr const char* kReconnectTitle = "USB Verbindungsaufbau";
// Three paragraphs separated by two carriage returns each, as the box shows them.
inline constexpr const char* kReconnectText =
    "Fehler beim Verbindungsaufbau mit der Kamera!\r\rVerbindungsaufbau "
    "wiederholen?\r\rBein 'Nein' wird in den Demomodus gewechselt!";

void KameraVerbinden();

} // namespace kov
