// The reader of the scripted user's step file on any text. It gives the steps
// or refuses the text with std::invalid_argument naming the line, nothing
// else; the steps keep the order and the line numbers of the text; the time
// limit is one the runner's clock can count to; and the steps' lines read
// again without the rest give the same steps.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/script/answer_script.h"

namespace {

// A fixed environment, so that an input reads the same in every run: "${WORK}" is set, nothing else.
std::optional<std::string> environment(const std::string& name)
{
    return name == "WORK" ? std::optional<std::string>("/tmp/run 1") : std::nullopt;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool sameStep(const kov::ScriptStep& a, const kov::ScriptStep& b)
{
    return a.kind == b.kind && a.window == b.window && a.control == b.control && a.text == b.text &&
           a.answer == b.answer && a.source == b.source && a.seconds == b.seconds && a.x == b.x &&
           a.y == b.y && a.untilWindow == b.untilWindow && a.untilControl == b.untilControl &&
           a.compare == b.compare && a.share == b.share && a.reference == b.reference;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    kov::AnswerScript script;
    try {
        script = kov::parseAnswerScript(text, environment);
    } catch (const std::invalid_argument& e) {
        check(std::string(e.what()).rfind("line ", 0) == 0);
        return 0;
    }
    using std::chrono::steady_clock;
    check(script.timeout.count() > 0);
    // The runner's deadline is now plus the limit: it must not overflow the clock.
    check(script.timeout <
          std::chrono::duration_cast<std::chrono::seconds>(steady_clock::duration::max()) / 2);

    size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    int previous = 0;
    std::string again; // the steps' lines alone, as a file with CR LF line ends
    for (const kov::ScriptStep& step : script.steps) {
        check(step.line > previous && static_cast<size_t>(step.line) <= lines);
        previous = step.line;
        check(step.source.find('\n') == std::string::npos);
        // Waits and pixels the runner can count in whole milliseconds and pixels.
        for (const double v : {step.seconds, step.x, step.y})
            check(std::isfinite(v) && v >= 0 && v <= 1e6);
        again += step.source + "\r\n";
    }
    const kov::AnswerScript reread =
        kov::parseAnswerScript(again, environment); // cannot fail: each line parsed before
    check(reread.steps.size() == script.steps.size());
    for (size_t i = 0; i < reread.steps.size(); ++i)
        check(reread.steps[i].line == static_cast<int>(i + 1) && sameStep(reread.steps[i], script.steps[i]));
    return 0;
}
