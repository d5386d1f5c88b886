#pragma once
// Program-wide state of the picture arithmetic: the operation code handed to
// the value dialog, the text typed there, and the running series combination
// of the exposure routine.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/program.h"

namespace kov {

struct MathState {
    // The operation the arithmetic dialogs work on: 11 to 15 chosen in the
    // two-picture dialog, 8 to 10 set before the value dialog opens.
    int32_t nMathOperation = 0;
    // The text typed into the value dialog; empty after Cancel.
    std::string sMathValue;
    // Pictures combined so far in an exposure series (1 for its first picture);
    // the default weight of the running mean. Not reset when a series ends.
    float SerienMathCount = 0;
    // The operation code an exposure series combines its pictures with.
    int32_t SerienMathOp = 0;
    // Shows the value dialog modally for nMathOperation and leaves the typed
    // text in sMathValue. Installed by the window layer; while empty the value
    // is asked through the UI port's input box with the same texts.
    std::function<void()> showMathInBox;
};

inline MathState& mathState()
{
    return program().get<MathState>();
}

// The name of the value an operation asks for: "Offset" (8), "Divisor" (9),
// "Faktor" (10); empty for every other code.
std::string mathValueName(int32_t code);

// The value dialog's texts for nMathOperation.
struct MathInBoxTexts {
    std::string title;       // the value name
    std::string description; // the value name + " :"
    std::string request;     // "Bitte geben Sie den " + name + " ein."
    bool okEnabled = false;  // false: the code is not one of 8, 9, 10
};
MathInBoxTexts mathInBoxTexts(int32_t code);

// The message shown when the value dialog opens for a code it does not serve.
inline constexpr const char* TextMathOpNotAllowed = "Nicht zugelassene MathOperation!";

// Asks the value of nMathOperation modally: empties sMathValue, then runs
// showMathInBox, or without it the UI port's input box (a code that is not
// served shows TextMathOpNotAllowed and leaves the text empty).
void askMathValue();

} // namespace kov
