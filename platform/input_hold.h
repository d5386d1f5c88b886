#pragma once
// Work that must go on while the user acts (a guide cycle) holds the user's
// input for its time: a click or a key that arrives meanwhile is delivered when
// the hold ends, so that a dialog it opens never runs inside that work's waits,
// where it would stop the work until the dialog closed. Escape still passes
// (it ends waits early), and the program's own dialogs release the hold while
// they are open, since the work itself asks them. The scripted user waits while
// the input is held, as the user's clicks do.
namespace kov {

// Whether the user's input is held now.
bool userInputHeld();

// Holds the input from construction to destruction (nests).
class HoldUserInput {
public:
    HoldUserInput();
    ~HoldUserInput();
    HoldUserInput(const HoldUserInput&) = delete;
    HoldUserInput& operator=(const HoldUserInput&) = delete;
};

// Lets the input through for the time of a dialog shown inside a hold.
class ReleaseUserInput {
public:
    ReleaseUserInput();
    ~ReleaseUserInput();
    ReleaseUserInput(const ReleaseUserInput&) = delete;
    ReleaseUserInput& operator=(const ReleaseUserInput&) = delete;
};

} // namespace kov
