/*
 * Runs the calibration: after a binning check and a prompt for a name, run() overrides some guide
 * settings, drives the star through four legs per axis and hands the evaluated points over under
 * that name. Each step moves, waits, takes a picture and appends a point. x_ and y_ carry the last
 * deviation from picture() to measure() and to the conditions that end a leg. Failures travel as
 * KovError up to run(), which puts the settings back before it shows a message.
 */
#include "guiding/calibrate/scope_calibration.h"

#include <cmath>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

constexpr int32_t kSubscriptOutOfRange = 9;

void message(const std::string& text)
{
    MsgBoxRequest r;
    r.text = text; // the program's title stands above it
    ui().msgBox(r);
}

const char* const kAbortedText = "Der Testlauf wurde abgebrochen:\r\rMögliche Ursache:\r - Fehler bei der "
                                 "Bildaufnahmen\r - Leitstern verloren \r - Abbruch durch Benutzer!";
const char* const kTooManyText =
    "Zur Messung wurden zu viele Positionierungen benötigt!\rUnter Umständen ist "
    "die Positioniergeschwindigkeit zu gering. Reduzieren \rSie in diesem Fall den "
    "Fokusausschnitt";
const char* const kTooFewText = "Zur Messung sollten min. 4-Positonierunger vorhanden sein!";

} // namespace

ScopeCalibration::ScopeCalibration(Hooks hooks) : hooks_(std::move(hooks)) {}

void ScopeCalibration::measure(const std::string& code)
{
    // Eight legs of 200 steps could pass 1001 points without one leg reaching its own limit, so
    // this check is needed too. Its number 9 matches neither calibration error, so run() shows the
    // general message with the number.
    if (points_.size() >= kMaxPoints)
        throw KovError(kSubscriptOutOfRange, "Index außerhalb des gültigen Bereichs", "cmdTestScopeBehavior");
    points_.push_back({x_, y_, code});
}

void ScopeCalibration::picture(bool secondChance)
{
    bool found = hooks_.takePicture();
    if (!found && secondChance)
        found = hooks_.takePicture();
    // The deviation is read after this test, so a missed star leaves x_ and y_ at the last good
    // measurement.
    if (!found)
        throw KovError(kCalibrationAborted, "Abbruch, da Leitstern weg ist", "cmdTestScopeBehavior");
    hooks_.deviation(x_, y_);
}

void ScopeCalibration::pause(int32_t ms)
{
    if (!hooks_.wait(ms))
        throw KovError(kCalibrationAborted, "Abbruch durch den benutzer", "cmdTestScopeBehavior");
}

template <class Cond>
void ScopeCalibration::leg(char dir, const std::string& code, bool firstLeg, Cond keepGoing)
{
    int steps = 0;
    // The condition is tested after the step because it needs the fresh x_ and y_; a leg therefore
    // makes at least one step, even if its limit is already passed.
    do {
        // The picture is taken once the pulse has ended: a telescope may
        // still be moving when its pulse command returns.
        const int32_t ms = hooks_.move(dir);
        // The first leg takes its picture right after the pulse time, without a second try, and
        // pauses afterwards. Later legs wait longer first: a pulse of 2000 ms gives 2500 ms before
        // the picture.
        if (firstLeg) {
            pause(std::max(0, ms));
            picture(false);
            pause(kPauseMs);
        } else {
            pause(std::max(0, ms) + kPauseMs);
            picture(true);
        }
        measure(code);
        if (++steps > kMaxStepsPerLeg)
            throw KovError(kCalibrationTooManySteps, "Guidbild nicht auswertbar!", "cmdTestScopeBehavior");
    } while (keepGoing());
}

void ScopeCalibration::sequence()
{
    Settings& s = settings();
    float t = static_cast<float>(s.GuideSize) / 4;
    picture(false);
    measure("S");

    // Declination: about a quarter of the sub-frame to one side, half to the
    // other, back, and across the start again.
    leg('N', "D+", true, [&] { return std::fabs(y_) < t; });
    // t gets the sign opposite to the star's side. With a GuideSize of 128, a north leg ending at
    // y = 33 makes t -32: the south leg runs while y > -32, the next north leg while y < 32, and
    // the last while y > 0.
    if (y_ > 0)
        t = -t;
    // Captures t by reference, so the sign changes between the legs move the limit; a copy would
    // keep the first one.
    auto beyond = [&](float v) { return t < 0 ? v > t : v < t; };
    leg('S', "D-", false, [&] { return beyond(y_); });
    t = -t;
    leg('N', "D+", false, [&] { return beyond(y_); });
    leg('S', "D-", false, [&] { return t < 0 ? y_ < 0 : y_ > 0; });

    // Right ascension the same way.
    t = static_cast<float>(s.GuideSize) / 4;
    // t had to be made positive again: with a negative one left from declination, this condition
    // would fail at once and end the leg after one step.
    leg('W', "A-", false, [&] { return std::fabs(x_) < t; });
    if (x_ > 0)
        t = -t;
    leg('E', "A+", false, [&] { return beyond(x_); });
    t = -t;
    leg('W', "A-", false, [&] { return beyond(x_); });
    leg('E', "A+", false, [&] { return t < 0 ? x_ < 0 : x_ > 0; });
}

bool ScopeCalibration::run(int32_t binningIndex)
{
    points_.clear();
    if (binningIndex != 0) {
        MsgBoxRequest r;
        r.text = "Das aktuelle Binning ist nicht das Standard-Binning!\r\rBitte stellen sie im Kamerafenster "
                 "zuerst "
                 "das Standard-Binning ein!";
        ui().msgBox(r);
        return false;
    }
    InputBoxRequest in;
    in.caption = "Ermitteln des Positionierverhalten";
    in.prompt =
        std::string("Das Programm wird jetzt den Leitstern in der Nordsüd und Ostwest-Richtung ") +
        "2x hin und herfahren um das Positionierverhalten zu ermitteln. " +
        "Dieser Vorgang kann 10 - 15 min. dauern!" + "\r\r" +
        "Geben sie Bitte den Namen an, unter dem Teleskopparameter gespeichert werden sollen? (Leer ist "
        "abbruch)\"";
    const auto name = ui().inputBox(in);
    if (!name || name->empty())
        return false;
    if (hooks_.prepare)
        hooks_.prepare();

    Settings& s = settings();
    // Put back on every way out, success or failure, and only once: the
    // settings dialog the result goes to may make a new setting active.
    struct Saved {
        Settings& s;
        int32_t guideTime;
        int16_t backlash;
        bool guideAktiv;
        std::string mirrorArt;
        bool pending = true;
        void restore()
        {
            if (!pending)
                return;
            pending = false;
            s.GuideTime = guideTime;
            s.Backlash = backlash;
            s.GuideAktiv = guideAktiv;
            s.MirrorArt = mirrorArt;
        }
        // Covers the exits the catch below does not take, such as an exception that is no
        // KovError.
        ~Saved() { restore(); }
    } saved{s, s.GuideTime, s.Backlash, s.GuideAktiv, s.MirrorArt};
    s.GuideSize = 128;
    s.GuideTime = static_cast<int32_t>(kTestMoveSeconds * 1000);
    s.Backlash = 0;
    s.GuideAktiv = false;
    s.MirrorArt = "";

    try {
        sequence();
        saved.restore();
        // A leg without a measurable speed throws error 1002 here; the catch below shows it with
        // its number.
        const CalibrationEvaluation e = evaluateScopeBehaviour(points_, kTestMoveSeconds);
        if (!e.enoughPositions) {
            message(kTooFewText);
            return false;
        }
        if (hooks_.handOver)
            hooks_.handOver(*name, e.result);
    } catch (const KovError& e) {
        // The settings are back before the message box opens, not when it is closed.
        saved.restore();
        if (e.number() == kCalibrationAborted)
            message(kAbortedText);
        else if (e.number() == kCalibrationTooManySteps)
            message(kTooManyText);
        else
            message("Fehler im Modul cmdTestScopeBehavior\r" + CStr(e.number()));
        return false;
    }
    if (hooks_.refreshInfo)
        hooks_.refreshInfo();
    return true;
}

} // namespace kov
