/*
 * Guards text input at three stages: single keys as they are typed, a whole directory name, and
 * the number left in a box. The key filters judge one character without seeing the text around it,
 * so the later checks must still examine the whole. CheckDirName reuses the file-name filter for
 * its characters, and both range checks share checkRange, which also corrects the box.
 */
#include "core/waits/input_checks.h"

#include <cmath>
#include <limits>

#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

constexpr int kBackspace = 8;

// A non-number is judged as 0 like any other entry: with limits 1 to 10, "abc" becomes "0", fails
// and ends as "1", while with a minimum of 0 it passes without a message. False therefore means
// the entry was replaced, although the box then holds the minimum.
bool checkRange(TextControl& box, float min, float max)
{
    if (!IsNumeric(box.text()))
        box.setText("0");
    bool inRange = false;
    try {
        // The limits are singles: the number is compared as one, so that a typed
        // "0,1" meets a limit of 0.1.
        const double value = CDbl(box.text());
        // Tested before the cast, because converting a double beyond the range of a float is
        // undefined.
        if (std::fabs(value) <= std::numeric_limits<float>::max()) {
            const float single = static_cast<float>(value);
            inRange = single >= min && single <= max;
        }
    } catch (const KovError&) {
        inRange = false; // beyond a double: out of any range
    }
    if (inRange)
        return true;
    ui().message(rangeMessage(min, max));
    box.setFocus();
    box.setText(CStrSingle(min));
    return false;
}

} // namespace

int NumKeyFilter(int& key, bool noMinus, bool noDecimal)
{
    // Must come before the separator test below, or a typed "." would be refused where the user's
    // separator is a comma. The caller's key changes even when noDecimal then rejects it.
    if (key == ',' || key == '.')
        key = decimalChar();
    if (key >= '0' && key <= '9')
        return key;
    if (key == kBackspace)
        return key;
    if (key == decimalChar() && !noDecimal)
        return key;
    if (key == '-' && !noMinus)
        return key;
    return 0;
}

int FileNameKeyFilter(int key, bool allowColon)
{
    switch (key) {
    case '>':
    case '<':
    case '?':
    case '*':
    case '\\':
    case '"':
    case '|':
        return 0;
    case ':':
        return allowColon ? key : 0;
    default:
        return key;
    }
}

bool CheckDirName(const std::string& directory)
{
    if (directory.empty())
        return false;
    // A folder name must be absolute here, as a drive letter with ":\" was.
    if (directory.front() != '/') {
        ui().message(
            "Der Verzechnisname muss mir dem Laufverksbuchstaben (z.B.'C'), gefolgt von ':\\' beginnen!");
        return false;
    }
    // Starting at 1 keeps the look back at i - 1 valid. A lone "/" passes, and "/a//b" fails at
    // index 3.
    for (std::size_t i = 1; i < directory.size(); ++i) {
        const char c = directory[i];
        if (c == '/' && directory[i - 1] == '/') {
            ui().message("Im Verzeichnisname dürfen keine '\\\\' vorkommen!");
            return false;
        }
        // The cast keeps bytes above 127 from turning into negative codes where char is signed.
        if (FileNameKeyFilter(static_cast<unsigned char>(c), false) == 0) {
            ui().message(std::string("Im Verzeichnisnamen darf kein '") + c + "' vor kommen!");
            return false;
        }
    }
    return true;
}

bool CheckTextRange(TextControl& box, float min, float max)
{
    return checkRange(box, min, max);
}

bool CheckComboRange(TextControl& box, float min, float max)
{
    return checkRange(box, min, max);
}

// Formatting the limits as singles keeps 0.1 short; widened to a double it would show stray digits
// such as 0.100000001490116.
std::string rangeMessage(float min, float max)
{
    return "Nur Werte von : " + CStrSingle(min) + " bis : " + CStrSingle(max) + " erlaubt!";
}

} // namespace kov
