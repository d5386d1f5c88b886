#pragma once
// Event sounds by the setting [System] Sound: 0 none, 1 the system beep,
// 2 the event's .wav file beside the program (the name "BEEP", in any case,
// still beeps). Event names in use: "Int_start", "Int_end", "Lowpower".
#include <string>

namespace kov {

inline constexpr const char* kSoundIntStart = "Int_start";
inline constexpr const char* kSoundIntEnd = "Int_end";
inline constexpr const char* kSoundLowpower = "Lowpower";

// Starts the sound and returns at once; a missing file sounds nothing.
void PlayEventSound(const std::string& name);

// The event's sound file: the program's directory + "/" + name + ".wav".
std::string eventSoundFile(const std::string& name);

} // namespace kov
