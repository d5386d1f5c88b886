#pragma once
// Keystroke filters for numeric and file-name text boxes, the check of a typed
// directory name, and the range checks a numeric box runs when it loses the
// focus. Key codes are character codes as a key-press event delivers them; a
// result of 0 swallows the key.
#include <functional>
#include <string>

namespace kov {

// A numeric key: "," and "." become the user's decimal separator (the caller's
// key is changed too); digits and backspace pass, the separator unless
// noDecimal, "-" unless noMinus (anywhere in the text); every other key gives 0.
int NumKeyFilter(int& key, bool noMinus, bool noDecimal);

// A key of a file or folder name: 0 for > < ? * " | and the backslash, and for
// ":" unless allowColon; "/" (the path separator) and every other key pass.
int FileNameKeyFilter(int key, bool allowColon);

// A typed directory: absolute, no "//", no character FileNameKeyFilter refuses.
// The first failing rule shows its message and gives false; an empty name
// gives false without a message.
bool CheckDirName(const std::string& directory);

// A text or combo box as the range checks see it.
class TextControl {
public:
    virtual ~TextControl() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setFocus() = 0;
};

// A box's text kept as a plain string (a dialog's rules hold their boxes so);
// setFocus runs the given action, which may be empty.
class StringControl : public TextControl {
public:
    StringControl(std::string& text, std::function<void()> focus) : text_(text), focus_(std::move(focus)) {}
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    void setFocus() override
    {
        if (focus_)
            focus_();
    }

private:
    std::string& text_;
    std::function<void()> focus_;
};

// The box's number must lie in [min, max]. A text that is not a number (by the
// user's decimal separator) becomes "0" first. Out of range: the message
// "Nur Werte von : <min> bis : <max> erlaubt!", the focus back into the box,
// the box set to min, and false.
bool CheckTextRange(TextControl& box, float min, float max);
bool CheckComboRange(TextControl& box, float min, float max);

// The range message for the limits (shortest text of each single).
std::string rangeMessage(float min, float max);

} // namespace kov
