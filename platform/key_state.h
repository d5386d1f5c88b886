#pragma once
// The Escape key as the waits query it: down now, or pressed since the last
// query (the query clears the latter). The program tracks it in its own windows
// (platform/system/escape_key_state.h); tests press it through FakeKeyState.
namespace kov {

class KeyState {
public:
    virtual ~KeyState() = default;
    // True when Escape is down or was pressed since the last call.
    virtual bool escapePressed() = 0;
};

} // namespace kov
