/*
 * Serves outside programs over the session bus: extControlInterface ties the published names to
 * functions that convert the arguments, work on the program-wide state and hand changed arguments
 * back as results. StartExp and SavePic reach the camera window through camaccess, and StartExp
 * ends in SavePic when a name was given. Their failures differ: StartExp traces the reason and
 * answers -1, while SavePic traces it and raises. During a save the program's UI port is swapped,
 * so that its messages become the error text. GClientConnect keeps the partner object, the stored
 * role and the main caption in step.
 */
#include "acquisition/automation/ext_control.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/progress/progress_logic.h"
#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/numtext/numtext.h"
#include "core/partner/partner.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "platform/services.h"
#include "telescope/automation/ext_control_scope.h"

namespace kov {
namespace {

// The comparison is case-sensitive. The size test must come first, because the subtraction would
// wrap around for a string shorter than the ending.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// While a client's save runs, the save's message boxes go to the client as
// the error instead of waiting for someone to press OK in the program: a
// script that saves into a missing folder must not hang. Questions still
// reach the user.
class SaveMessages : public UiPort {
public:
    explicit SaveMessages(UiPort& shown) : shown_(shown) {}
    MsgResult msgBox(const MsgBoxRequest& r) override
    {
        // A box with only an OK button has one possible answer, so it can be given here; other
        // button sets need a real choice.
        if (r.buttons != MsgButtons::Ok)
            return shown_.msgBox(r);
        texts.push_back(r.text);
        return MsgResult::Ok;
    }
    std::optional<std::string> inputBox(const InputBoxRequest& r) override { return shown_.inputBox(r); }
    std::optional<FileDialogResult> openFile(const FileDialogRequest& r) override
    {
        return shown_.openFile(r);
    }
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& r) override
    {
        return shown_.saveFile(r);
    }
    std::optional<std::string> chooseDirectory(const std::string& title, const std::string& dir) override
    {
        return shown_.chooseDirectory(title, dir);
    }
    std::optional<uint32_t> chooseColor(uint32_t initial) override { return shown_.chooseColor(initial); }

    // Kept in the order shown; SavePic reports the first one.
    std::vector<std::string> texts;

private:
    UiPort& shown_;
};

// Puts a port in place of the program's for the object's life.
class UiSwap {
public:
    // The exchange installs the new port and keeps the old one in a single step. Holding previous_
    // also keeps the old port alive, which SaveMessages relies on because it has only a reference
    // to it.
    explicit UiSwap(std::shared_ptr<UiPort> port) : previous_(std::exchange(services().ui, std::move(port)))
    {
    }
    ~UiSwap() { services().ui = std::move(previous_); }
    UiSwap(const UiSwap&) = delete;
    UiSwap& operator=(const UiSwap&) = delete;

private:
    std::shared_ptr<UiPort> previous_;
};

// Why StartExp answers -1; the client hears only the number, the trace keeps the reason.
int32_t refused(const std::string& why)
{
    writeTraceFile("ExtControl.StartExp: " + why);
    return -1;
}

} // namespace

namespace extcontrol {

int32_t StartExp(float& sTime, std::string* sFileName)
{
    // Tested before the clamp, because NaN passes through std::clamp unchanged and an infinity
    // would turn into an ordinary limit.
    if (!std::isfinite(sTime))
        return refused("die Belichtungszeit ist keine Zahl");
    // Written back before the remaining checks, so even a refused call can return a changed time:
    // 0.1 becomes 0.5 and 20000 becomes 9999.
    sTime = std::clamp(sTime, 0.5f, 9999.0f);
    if (camWindowState().ExposureRunning)
        return refused("es läuft bereits eine Belichtung");
    try {
        CamWindow* w = camaccess::window();
        if (!w)
            return refused("kein Kamerafenster");
        // The box text and the shared exposure time are set together, before the start, so that
        // both hold the same value. The changed callback may be unset and is tested first.
        w->exposure.cboIntegration = CStrSingle(sTime);
        acquisitionState().IntTime = sTime;
        if (w->changed)
            w->changed();
        // Taken before the start, because an accepted start alone does not prove a picture.
        // Success needs both a counter that has moved and a frame that holds a picture; an old
        // picture still in the frame would pass the second test alone.
        const int32_t before = camWindowState().ExpCounter;
        if (!camaccess::cmdPicStart_Click(0))
            return refused("die Belichtung wurde nicht gestartet");
        if (camWindowState().ExpCounter == before || !w->objCCDFrame.holdsPicture())
            return refused("die Belichtung hat kein Bild ergeben");
        // A null name skips the save; an empty one gets the same result inside SavePic. The call
        // may also extend the caller's string with ".fit".
        if (sFileName)
            SavePic(*sFileName);
        return 0;
    } catch (const std::exception& e) {
        // A failed save ends here too, so -1 does not mean that no picture was taken: it may still
        // be in the camera window.
        return refused(e.what());
    }
}

int32_t SavePic(std::string& sFileName)
{
    // Comes before the window lookup, so an empty name gives 0 without opening a camera window.
    if (sFileName.empty())
        return 0;
    // "m31" becomes "m31.fit", while "m31.fits" stays as it is. The name is extended before the
    // save, so the caller sees the new name even when the save then fails.
    if (!endsWith(sFileName, ".fit") && !endsWith(sFileName, ".fts") && !endsWith(sFileName, ".fits"))
        sFileName += ".fit";
    CamWindow* w = camaccess::window();
    if (!w)
        throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!", "SavePic");
    // Shared with the swapped port, so the collected texts can still be read after the swap has
    // ended. The window was fetched earlier, so boxes shown while it loads still go to the user.
    auto messages = std::make_shared<SaveMessages>(ui());
    std::string failure;
    try {
        // Lives only inside the try block: the program's own port is back before the catch runs
        // and before anything is raised.
        UiSwap quiet(messages);
        camaccess::writeCCDFrame(sFileName);
    } catch (const KovError& e) {
        failure = e.description();
    }
    // A collected message counts as a failure even when writeCCDFrame returned normally.
    if (!messages->texts.empty()) {
        // The box's text says why; the save's own "not saved" only that.
        failure = messages->texts.front();
    }
    if (!failure.empty()) {
        writeTraceFile("ExtControl.SavePic: " + failure);
        throw KovError(err::HeaderOrFile, failure, "SavePic");
    }
    return 0;
}

bool GClientConnect(bool on)
{
    auto& a = acquisitionState();
    bool result = false;
    if (on) {
        try {
            a.objGuiderPartner = createPartner();
            // A guider that ends or dies without unlinking is seen when the
            // bus says so, not at the next exposure.
            GuidingPartner* partner = a.objGuiderPartner.get();
            // The raw pointer is only compared, never followed. If the link has since been dropped
            // or replaced by a new partner, the late signal of the old one matches nothing and
            // leaves the current link alone.
            partner->whenGone([partner] {
                if (acquisitionState().objGuiderPartner.get() == partner)
                    endGuiderLink(kGuiderGoneNote);
            });
            result = true;
        } catch (const KovError& e) {
            // A partner that cannot be created is no error for the client: the reason goes to the
            // trace, the half-made link is dropped and the answer is false.
            writeTraceFile("ExtControl.GClientConnect: " + e.description());
            a.objGuiderPartner.reset();
        }
    } else if (a.objGuiderPartner && settings().GClientRole == "Exposer") {
        endGuiderLink(kGuiderUnlinkedNote);
    } else {
        a.objGuiderPartner.reset();
    }
    // Set after the branches, because the unlinking branch still needs the previous role to decide
    // whether endGuiderLink has to run.
    settings().GClientRole = result ? "Exposer" : "";
    SetMainCaption();
    return result;
}

bool GClientBreak()
{
    return partnerState().GClientBreak;
}

void setGClientBreak(bool on)
{
    partnerState().GClientBreak = on;
}

int64_t GClientGuideTime()
{
    // Rounded rather than cut off, since a product just below a whole count would lose one. 1.25 s
    // gives 12500.
    return std::llround(acquisitionState().GClientGuideTime * 10000.0);
}

void setGClientGuideTime(int64_t tenThousandths)
{
    acquisitionState().GClientGuideTime = static_cast<double>(tenThousandths) / 10000.0;
}

int64_t GClientBreakTime()
{
    // Already stored as a count, so unlike the guide time it needs no conversion or rounding in
    // either direction.
    return partnerState().GClientBreakTime.tenThousandths;
}

void setGClientBreakTime(int64_t tenThousandths)
{
    partnerState().GClientBreakTime = PerfSeconds{tenThousandths};
}

} // namespace extcontrol

bus::Interface extControlInterface()
{
    using bus::Call;
    using bus::Type;
    using bus::Value;
    using Values = std::vector<Value>;
    bus::Interface i;
    i.properties.push_back({"ScopeRA", Type::Double, [](const Call&) { return Value(extcontrol::ScopeRA()); },
                            [](const Call&, const Value& v) { extcontrol::setScopeRA(bus::asDouble(v)); }});
    i.properties.push_back({"ScopeDE", Type::Double, [](const Call&) { return Value(extcontrol::ScopeDE()); },
                            [](const Call&, const Value& v) { extcontrol::setScopeDE(bus::asDouble(v)); }});
    i.methods.push_back({"ScopeSlew", {}, {}, 0, [](const Call&) {
                             extcontrol::ScopeSlew();
                             return Values{};
                         }});
    i.methods.push_back({"ScopeSync", {}, {{"status", Type::String}}, 0, [](const Call&) {
                             return Values{extcontrol::ScopeSync()};
                         }});
    i.methods.push_back({"StartExp",
                         {{"sTime", Type::Double}, {"sFileName", Type::String}},
                         {{"result", Type::Int32}, {"sTime", Type::Double}, {"sFileName", Type::String}},
                         1,
                         [](const Call& c) {
                             // Converting a double beyond float's range is undefined, so finite
                             // values are narrowed first: 1e300 becomes 1e6 here and 9999 in
                             // StartExp. NaN and infinities pass through for StartExp to refuse.
                             const double given = bus::asDouble(c.args[0]);
                             // Beyond a single's range the time is held to its limits anyway.
                             float t = std::isfinite(given) ? static_cast<float>(std::clamp(given, -1e6, 1e6))
                                                            : static_cast<float>(given);
                             std::string name = c.args.size() > 1 ? bus::asString(c.args[1]) : std::string();
                             // Must run before the result list is built, because it changes t and
                             // name in place. A left-out file name is passed as null and comes
                             // back as an empty string.
                             const int32_t r = extcontrol::StartExp(t, c.args.size() > 1 ? &name : nullptr);
                             return Values{r, static_cast<double>(t), name};
                         }});
    i.methods.push_back({"StopExp", {}, {{"result", Type::Int32}}, 0, [](const Call&) {
                             return Values{extcontrol::StopExp()};
                         }});
    i.methods.push_back({"CancelExp", {}, {{"result", Type::Int32}}, 0, [](const Call&) {
                             return Values{extcontrol::CancelExp()};
                         }});
    i.methods.push_back({"SavePic",
                         {{"sFileName", Type::String}},
                         {{"result", Type::Int32}, {"sFileName", Type::String}},
                         0,
                         [](const Call& c) {
                             std::string name = bus::asString(c.args[0]);
                             // Run first so that the returned name includes an added ".fit". A
                             // failed save raises, so the client then gets no result values.
                             const int32_t r = extcontrol::SavePic(name);
                             return Values{r, name};
                         }});
    i.methods.push_back(
        {"GClientConnect", {{"vNewValue", Type::Bool}}, {{"result", Type::Bool}}, 0, [](const Call& c) {
             return Values{extcontrol::GClientConnect(bus::asBool(c.args[0]))};
         }});
    i.properties.push_back(
        {"GClientBreak", Type::Bool, [](const Call&) { return Value(extcontrol::GClientBreak()); },
         [](const Call&, const Value& v) { extcontrol::setGClientBreak(bus::asBool(v)); }});
    // Both times cross the bus as whole counts of 1/10000 s: a client writes 15000 for 1.5 s.
    i.properties.push_back(
        {"GClientGuideTime", Type::Int64, [](const Call&) { return Value(extcontrol::GClientGuideTime()); },
         [](const Call&, const Value& v) { extcontrol::setGClientGuideTime(bus::asInt64(v)); }});
    i.properties.push_back(
        {"GClientBreakTime", Type::Int64, [](const Call&) { return Value(extcontrol::GClientBreakTime()); },
         [](const Call&, const Value& v) { extcontrol::setGClientBreakTime(bus::asInt64(v)); }});
    return i;
}

} // namespace kov
