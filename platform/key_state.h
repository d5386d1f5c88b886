#pragma once
// The Escape key as the waits query it: down now, or pressed since the last
// query (the query clears the latter). The program tracks it in its own windows
// (platform/system/escape_key_state.h); tests press it through FakeKeyState.
//
// A wait begins with forgetPresses(): the Escape that closed a menu or a dialog
// just before must not cancel the exposure it starts. Only presses during the
// wait count.
namespace kov {

class KeyState {
public:
    virtual ~KeyState() = default;
    // True when Escape is down or was pressed since the last call.
    virtual bool escapePressed() = 0;
    // Forgets every press so far, and a key still held from before: the next
    // query sees only a press made after this call.
    virtual void forgetPresses() = 0;
};

} // namespace kov
