/*
 * Keeps the texts, sliders and buttons for black point, white point and gamma in step with each
 * other and with the active picture window. Values come in through takeOver, which asks the
 * window, stores the answer in v_ and places texts and sliders. They go out through refresh, which
 * reads the boxes, places the sliders and calls setDisplayValues when a number differs from v_.
 * While either places the black and white sliders, settingSliders_ keeps their change handlers
 * from starting another refresh. The handlers raise depth_ as they run, so nested calls do not
 * tell the widget in between.
 */
#include "display/model/display_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "display/model/pic_protocol.h"
#include "frame/io/picture_files.h"
#include "frame/record/ccd_frame.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

// Pictures of decimal values (floating point, normalised 0 ... 1) keep their
// decimals on the panel; a whole-number text would make 0.37 a 0.
bool decimalType(int32_t picType)
{
    // Relies on the numbering of the picture types: those from Single upward count as decimal.
    return picType >= pictype::Single;
}

// Halves go to the even neighbour as the value reads in decimals: 1001 of
// 0 ... 2000 is position 500, 1003 is 502.
int roundPosition(double x)
{
    return static_cast<int>(Round(x, 0));
}

// A number typed into a box, or nothing when the text is none.
std::optional<double> typedNumber(const std::string& text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    // Text that passes IsNumeric but makes CDbl throw counts as no number too, so callers need to
    // test the optional and nothing else.
    try {
        return CDbl(text);
    } catch (const KovError&) {
        return std::nullopt;
    }
}

// A slider's position within its range.
int clampPosition(PanelSlider s, int position)
{
    return s == PanelSlider::Log ? std::clamp(position, -kGammaLimit, kGammaLimit)
                                 : std::clamp(position, 0, kSliderPositions);
}

// Null for the Min, Max and Log boxes. setText and lostFocus dereference the result unchecked
// because they handle those three boxes in earlier branches.
std::string* colourBox(PanelControls& c, PanelText box)
{
    switch (box) {
    case PanelText::Rot:
        return &c.txtRot;
    case PanelText::Gruen:
        return &c.txtGruen;
    case PanelText::Blau:
        return &c.txtBlau;
    default:
        return nullptr;
    }
}

// Points straight into the settings, so a write through the pointer changes the stored factor at
// once. Null for the same boxes as colourBox.
float* colourFactor(PanelText box)
{
    auto& s = settings();
    switch (box) {
    case PanelText::Rot:
        return &s.RotFaktor;
    case PanelText::Gruen:
        return &s.GruenFaktor;
    case PanelText::Blau:
        return &s.BlauFaktor;
    default:
        return nullptr;
    }
}

// The early return keeps the menu from being told when nothing changed; takeOver and
// cmdRange_Click may both set the same mark in one click.
void setMenuHist(bool on)
{
    MainMenuChecks& m = mainMenuChecks();
    if (m.mnuHistausgleich == on)
        return;
    m.mnuHistausgleich = on;
    if (m.changed)
        m.changed();
}

void setMenuInverse(bool on)
{
    MainMenuChecks& m = mainMenuChecks();
    if (m.mnuInverse == on)
        return;
    m.mnuInverse = on;
    if (m.changed)
        m.changed();
}

} // namespace

// Reads the picture type from v_, so v_ must already hold the new window's values when a text is
// made.
std::string DisplayPanel::valueText(double v) const
{
    return CStrDouble(Round(v, decimalType(v_.PicType) ? 5 : 0));
}

// Start 0 and span 65536 turn position 500 into 32768. The sum is formed in double and narrowed to
// float at the end.
float DisplayPanel::positionValue(int position) const
{
    return static_cast<float>(double(sliderStart_) + double(sliderSpan_) * position / kSliderPositions);
}

int& DisplayPanel::slider(PanelSlider s)
{
    switch (s) {
    case PanelSlider::Min:
        return c_.HScrollMin;
    case PanelSlider::Max:
        return c_.HScrollMax;
    default:
        return c_.HScrollLog;
    }
}

// Silent while a handler is still counted in. The public handlers therefore close the block
// holding their Nest before they call this; inside it depth_ would still be above 0.
void DisplayPanel::notify()
{
    if (depth_ == 0 && changed)
        changed();
}

// Every public handler counts itself in, so the widget is told once, at the end.
namespace {
struct Nest {
    explicit Nest(int& d) : d_(d) { ++d_; }
    ~Nest() { --d_; }
    int& d_;
};
} // namespace

// The return on an unchanged position ends the mutual pushing of the two sliders. With Max at 600,
// moving Min to 700 puts Max at 700; its handler finds the two equal and pushes nothing back.
void DisplayPanel::putSlider(PanelSlider s, int position)
{
    position = clampPosition(s, position);
    int& current = slider(s);
    if (current == position)
        return;
    current = position;
    onChange(s);
}

// Dragging rewrites the box text without handing values to the window, unless the other slider is
// pushed: putSlider then runs that slider's change handler, which refreshes.
void DisplayPanel::onScroll(PanelSlider s)
{
    switch (s) {
    case PanelSlider::Min:
        // The black point never lies right of the white point: it pushes it.
        // Its own text first, so that the pushed slider's refresh places both.
        c_.txtMin = valueText(positionValue(c_.HScrollMin));
        if (c_.HScrollMin > c_.HScrollMax)
            putSlider(PanelSlider::Max, c_.HScrollMin);
        break;
    case PanelSlider::Max:
        c_.txtMax = valueText(positionValue(c_.HScrollMax));
        if (c_.HScrollMax < c_.HScrollMin)
            putSlider(PanelSlider::Min, c_.HScrollMax);
        break;
    case PanelSlider::Log:
        if (settingSliders_)
            return;
        // Compared as numbers, so a text that already means the slider's position keeps the way it
        // was typed.
        if (NumberOrZero(c_.txtLog) != c_.HScrollLog)
            c_.txtLog = CStr(c_.HScrollLog);
        break;
    }
}

// Under the guard neither text nor window is touched. Otherwise placing a slider for an exact
// value would overwrite its box with the coarser value of the slider position.
void DisplayPanel::onChange(PanelSlider s)
{
    if (settingSliders_)
        return;
    onScroll(s);
    cmdRefresh_Click();
}

void DisplayPanel::sliderScrolled(PanelSlider s, int position)
{
    {
        Nest n(depth_);
        slider(s) = clampPosition(s, position);
        onScroll(s);
    }
    notify();
}

void DisplayPanel::sliderChanged(PanelSlider s, int position)
{
    {
        Nest n(depth_);
        // Stored directly instead of through putSlider: after a drag sliderScrolled has already
        // stored this position, and putSlider would see no change and skip the refresh that hands
        // the values over.
        slider(s) = clampPosition(s, position);
        onChange(s);
    }
    notify();
}

void DisplayPanel::RefreshValues(PicForm* f)
{
    {
        Nest n(depth_);
        takeOver(f);
    }
    // Pending events are not processed here: a window hands its values over
    // from inside its own showing and activation, where running the event
    // loop lets Qt delete widgets it is still walking. They run as soon as the
    // activation returns.
    notify();
}

void DisplayPanel::takeOver(PicForm* f)
{
    auto& s = settings();
    auto& link = pictureDisplayLink();
    // Starts from the present values, so a query that throws leaves v as the panel last knew it.
    PanelValues v = v_;
    try {
        if (!f) {
            // Without a window the pixel range becomes 0 ... 1, which gives the sliders a span
            // above 0. Picture type, zoom factor, automatic limits and PiCount stay as the last
            // window left them.
            v.Min = v.Max = v.Log = 0;
            v.MinPix = 0;
            v.MaxPix = 1;
            v.Inv = s.Inverse;
            v.ColTable = s.ColTable;
            v.DisplayRange = link.DisplayRange;
        } else {
            // Each field is given a value before the call, because all thirteen are dereferenced
            // when v is built.
            PicValues pv;
            pv.Max.emplace();
            pv.Min.emplace();
            pv.MaxPix.emplace();
            pv.MinPix.emplace();
            pv.Log.emplace();
            pv.Inv.emplace();
            pv.ZFaktor.emplace();
            pv.ColTable.emplace();
            pv.PicType.emplace();
            pv.DisplayRange.emplace();
            pv.AutoMax.emplace();
            pv.AutoMin.emplace();
            pv.PiCount.emplace();
            const PicCallResult r = callPicOperation(picWindowOf(f), "getPicValues", valuesArg(pv));
            if (r.status == PicCallStatus::NotOffered)
                throw KovError{438, "Das Fenster bietet 'getPicValues' nicht an", "RefreshValues"};
            if (r.status == PicCallStatus::Failed)
                throw KovError{r.errorNumber, r.error, "RefreshValues"};
            // Filled by position, so this order must match the members of PanelValues. Swapping
            // two floats would still compile and would exchange their values.
            v = {*pv.Max,     *pv.Min,     *pv.MaxPix,   *pv.MinPix,  *pv.Log,
                 *pv.Inv,     *pv.ZFaktor, *pv.ColTable, *pv.PicType, *pv.DisplayRange,
                 *pv.AutoMax, *pv.AutoMin, *pv.PiCount};
        }
    } catch (const std::exception& e) {
        // The code goes on with the previous values after the message. The wide-open sliders set
        // here last if the lock is on; otherwise the sliders are placed again below.
        ShowModuleError("frmMain.RefreshValues", e.what());
        c_.HScrollMax = kSliderPositions;
        c_.HScrollMin = 0;
    }
    // The panel's own copy starts with an empty letter, so this also covers a first query that
    // failed.
    if (v.ColTable.empty())
        v.ColTable = "S";
    // Has to come before the texts are made, since valueText takes the number of decimals from v_.
    v_ = v;
    // The lock keeps what the panel shows; only its copy follows the window.
    if (c_.chkSperren)
        return;
    // The sliders follow the picture's own range in this mode alone; the two other buttons keep
    // the range chosen in cmdMaximal_Click.
    if (c_.cmdMaximal[0]) {
        sliderSpan_ = v_.MaxPix - v_.MinPix;
        sliderStart_ = v_.MinPix;
    }
    settingSliders_ = true;
    // These end positions remain when the span is not above 0, because the placement further down
    // is then skipped.
    putSlider(PanelSlider::Max, kSliderPositions);
    putSlider(PanelSlider::Min, 0);
    // Written from the values, not from the sliders. On 0 ... 65535 a value of 1000 sits at
    // position 15, which would read back as 983.
    c_.txtMax = valueText(v_.Max);
    c_.txtMin = valueText(v_.Min);
    c_.txtLog = CStrSingle(v_.Log);
    // Limits the slider, not the text: a gamma of 25 shows "25" in its box with the slider at 20.
    const float log = std::clamp(v_.Log, float(-kGammaLimit), float(kGammaLimit));
    putSlider(PanelSlider::Log, roundPosition(log));
    if (sliderSpan_ > 0) {
        const double start = sliderStart_, span = sliderSpan_;
        // With a range of 100 ... 300, a white point of 150 lands on position 250. A white point
        // outside the range goes to the right end, a black point to the end nearer to it.
        if (v_.Max >= start && v_.Max <= start + span)
            putSlider(PanelSlider::Max, roundPosition((v_.Max - start) / span * kSliderPositions));
        else
            putSlider(PanelSlider::Max, kSliderPositions);
        if (v_.Min < start)
            putSlider(PanelSlider::Min, 0);
        else if (v_.Min > start + span)
            putSlider(PanelSlider::Min, kSliderPositions);
        else
            putSlider(PanelSlider::Min, roundPosition((v_.Min - start) / span * kSliderPositions));
    }
    settingSliders_ = false;

    // The window's inversion is carried to the button, the menu and the settings together, so the
    // three agree after each unlocked takeover.
    c_.cmdInverse = v_.Inv;
    setMenuInverse(v_.Inv);
    s.Inverse = v_.Inv;

    setMenuHist(v_.DisplayRange == 2);
    link.DisplayRange = v_.DisplayRange;
    // Range 3 marks none of the four buttons, because the fourth is always cleared.
    for (int i = 0; i < 4; ++i)
        c_.cmdRange[static_cast<size_t>(i)] = i < 3 && v_.DisplayRange == i;

    c_.colourEnabled = v_.PiCount > 2;

    PanelHooks& h = panelHooks();
    if (h.SetColMenuFlag)
        h.SetColMenuFlag(v_.ColTable);
    if (h.SetCol)
        h.SetCol();
    // The zoom item is named by the factor padded to four digits: factor 2 gives "mnuZoom0002".
    if (h.SetZoom)
        h.SetZoom("mnuZoom" + Format(double(v_.ZFaktor), "0000"));
}

void DisplayPanel::getValues(float& Min, float& Max, float& Log) const
{
    Min = static_cast<float>(NumberOrZero(c_.txtMin));
    Max = static_cast<float>(NumberOrZero(c_.txtMax));
    Log = static_cast<float>(NumberOrZero(c_.txtLog));
}

void DisplayPanel::cmdMaximal_Click(int index)
{
    {
        Nest n(depth_);
        try {
            if (index < 0 || index > 2)
                throw KovError{err::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs",
                               "cmdMaximal_Click"};
            float start = 0, span = 0;
            // Index 0 spans the picture's own pixel values, 1 the fixed range 0 ... 65535, and 2
            // either 0 ... 1 for normalised pictures or 0 up to the current camera's Resolution.
            if (index == 0) {
                span = v_.MaxPix - v_.MinPix;
                start = v_.MinPix;
            } else if (index == 1) {
                span = 65535;
            } else if (v_.PicType == pictype::Normalized) {
                span = 1;
            } else {
                const KameraInfo* cam = cameraTables().current();
                if (!cam)
                    throw KovError{err::SubscriptOutOfRange, "Kein Kameramodell gewählt", "cmdMaximal_Click"};
                span = static_cast<float>(cam->Resolution);
            }
            // Marks and range change after the last check that can throw, so a refused choice,
            // such as index 2 without a camera model, leaves the previous slider range in use.
            c_.cmdMaximal = {index == 0, index == 1, index == 2};
            sliderStart_ = start;
            sliderSpan_ = span;
            c_.txtMinMax = CStrSingle(start) + "-" + CStrSingle(start + span);
            refresh();
        } catch (const std::exception& e) {
            traceIgnoredError("cmdMaximal_Click", e.what());
            ui().message("Maximalwerte können nicht dargestellt werden!");
        }
    }
    notify();
}

void DisplayPanel::cmdRange_Click(int index)
{
    {
        Nest n(depth_);
        const bool locked = c_.chkSperren;
        try {
            if (index < 0 || index > 3)
                throw KovError{err::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs",
                               "cmdRange_Click"};
            // Under the lock takeOver would stop after copying v_, and the new range would not
            // show. The lock is lifted for that call and put back on both the normal and the error
            // path.
            c_.chkSperren = false;
            // Must be set before takeOver: with no active window, takeOver reads the range back
            // from here.
            pictureDisplayLink().DisplayRange = index;
            if (auto& setCol = panelHooks().SetCol)
                setCol();
            MainWindowLink& link = mainWindowLink();
            // The call carries the range alone. takeOver then asks the window again, so the panel
            // shows the limits the window reports for the new range.
            if (PicWindow* w = picWindowOf(link.ActivePicForm)) {
                PicValues set;
                set.DisplayRange = index;
                callPicOperation(w, "setPicValues", valuesArg(set));
            }
            takeOver(link.ActivePicForm);
            c_.chkSperren = locked;
            // Writes the limits of the chosen mode into the boxes, and the refresh below passes
            // them on. Index 2 keeps the texts takeOver has just placed.
            if (index == 3) {
                c_.txtMax = "65535";
                c_.txtMin = "0";
            } else if (index == 1) {
                c_.txtMax = valueText(v_.AutoMax);
                c_.txtMin = valueText(v_.AutoMin);
            } else if (index == 0) {
                c_.txtMax = valueText(v_.MaxPix);
                c_.txtMin = valueText(v_.MinPix);
            }
            // Follows the button takeOver marked from the window's answer, not the index clicked,
            // so the menu does not claim a mode the window did not take.
            setMenuHist(c_.cmdRange[2]);
            refresh();
            if (link.ActivePicForm && link.ActivePicForm->tag() == kTagCamera)
                settings().CapRange = pictureDisplayLink().DisplayRange;
        } catch (const std::exception& e) {
            c_.chkSperren = locked;
            traceIgnoredError("cmdRange_Click", e.what());
            ui().message("Anzeigebereich kann nicht dargestellt werden!");
        }
    }
    notify();
}

void DisplayPanel::cmdRefresh_Click()
{
    {
        Nest n(depth_);
        try {
            refresh();
        } catch (const std::exception& e) {
            // refresh may have thrown while placing sliders. A guard left on would make later
            // slider changes do nothing.
            settingSliders_ = false;
            ShowModuleError("frmMain.cmdRefresh", e.what());
        }
    }
    notify();
}

void DisplayPanel::refresh()
{
    // Both limits are 0 until a first takeover, and there is nothing to scale against.
    if (v_.MaxPix == 0 && v_.MinPix == 0)
        return;
    // A box that holds no number gets the panel's value back rather than
    // becoming a black point of 0.
    const auto min = typedNumber(c_.txtMin);
    const auto max = typedNumber(c_.txtMax);
    // One bad box stops the whole refresh: the message appears once, each bad box is restored, and
    // neither value reaches the window.
    if (!min || !max) {
        ui().message("Bitte geben Sie eine Zahl ein!");
        if (!min)
            c_.txtMin = valueText(v_.Min);
        if (!max)
            c_.txtMax = valueText(v_.Max);
        return;
    }
    // The box itself is corrected first and read again afterwards, so text, slider and handed-over
    // gamma come from the same number: 25 becomes "20", no number becomes "0".
    double log = typedNumber(c_.txtLog).value_or(0);
    if (log > kGammaLimit)
        c_.txtLog = CStr(kGammaLimit);
    else if (log < -kGammaLimit)
        c_.txtLog = CStr(-kGammaLimit);
    else if (!typedNumber(c_.txtLog))
        c_.txtLog = "0";
    log = NumberOrZero(c_.txtLog);
    // Runs before the guard is set, so a move here starts the slider's handler and a nested
    // refresh. Typing 2.5 with the slider at 0 moves it to 2 and the box then reads "2"; with the
    // slider already at 2 the box keeps 2.5.
    putSlider(PanelSlider::Log, roundPosition(log));
    // The log slider's own handler may have written its position into the box.
    log = NumberOrZero(c_.txtLog);

    settingSliders_ = true;
    const double start = sliderStart_, span = sliderSpan_;
    if (span > 0) {
        // The black point is capped at 1000 before rounding, because a huge typed number would not
        // fit the conversion to int; the clamp in putSlider would come too late.
        const double m = *min, M = *max;
        putSlider(PanelSlider::Min,
                  m < start ? 0 : roundPosition(std::min((m - start) / span * kSliderPositions, 1000.0)));
        if (M > start + span)
            putSlider(PanelSlider::Max, kSliderPositions);
        else if (M < start)
            // One step from the left; never beyond the slider's end for a range narrower than 1.
            putSlider(PanelSlider::Max, std::min(roundPosition(kSliderPositions / span), kSliderPositions));
        else
            putSlider(PanelSlider::Max, roundPosition((M - start) / span * kSliderPositions));
    } else {
        // A constant picture has no slider range to place the values on.
        putSlider(PanelSlider::Min, 0);
        putSlider(PanelSlider::Max, kSliderPositions);
    }
    settingSliders_ = false;

    // Narrowed to float before comparing. A typed 0.1 as double differs from the stored float 0.1,
    // and each refresh would redraw the picture.
    const float fMin = static_cast<float>(*min), fMax = static_cast<float>(*max);
    const float fLog = static_cast<float>(log);
    // The typed numbers are sent, not the slider positions. This test also makes the second
    // refresh after a pushed slider end without another redraw.
    if (fMax != v_.Max || fMin != v_.Min || fLog != v_.Log) {
        v_.Max = fMax;
        v_.Min = fMin;
        v_.Log = fLog;
        setDisplayValues();
    }
}

void DisplayPanel::setDisplayValues()
{
    PicWindow* w = activePicWindow();
    if (!w)
        return;
    // Just the three fields set here travel with the call; v_ must have been updated before.
    PicValues set;
    set.Max = v_.Max;
    set.Min = v_.Min;
    set.Log = v_.Log;
    // A window that refuses the values keeps its picture; nobody is told.
    PicCallResult r = callPicOperation(w, "setPicValues", valuesArg(set));
    // The redraw is asked for after the window took the values. r is reused, so a failure of
    // either call is traced, while an operation that is not offered passes silently.
    if (r.status == PicCallStatus::Done)
        r = callPicOperation(w, "RefreshPicture");
    if (r.status == PicCallStatus::Failed)
        traceIgnoredError("setDisplayValues", r.error);
}

// Stores the text and nothing more. The number is checked and used on Enter or when the box loses
// the focus, so half-typed input causes no message.
void DisplayPanel::setText(PanelText box, const std::string& text)
{
    switch (box) {
    case PanelText::Min:
        c_.txtMin = text;
        break;
    case PanelText::Max:
        c_.txtMax = text;
        break;
    case PanelText::Log:
        c_.txtLog = text;
        break;
    default:
        *colourBox(c_, box) = text;
        break;
    }
}

void DisplayPanel::lostFocus(PanelText box)
{
    {
        Nest n(depth_);
        if (box == PanelText::Min || box == PanelText::Max) {
            cmdRefresh_Click();
        } else if (box == PanelText::Log) {
            // A gamma beyond the limits becomes the nearer limit, not the lower one.
            const auto log = typedNumber(c_.txtLog);
            if (!log || *log < -kGammaLimit || *log > kGammaLimit) {
                ui().message(rangeMessage(-kGammaLimit, kGammaLimit));
                c_.txtLog = !log ? "0" : CStr(*log > 0 ? kGammaLimit : -kGammaLimit);
            }
            cmdRefresh_Click();
        } else {
            // A refused factor keeps the one in use; the next rendering takes the factor.
            std::string& text = *colourBox(c_, box);
            // A reference into the settings: the accepted number is stored through it, and a
            // refused one is overwritten in the box by the factor it still holds.
            float& factor = *colourFactor(box);
            const auto f = typedNumber(text);
            if (!f || *f < 0 || *f > 1) {
                ui().message(rangeMessage(0, 1));
                text = CStrSingle(factor);
            } else {
                factor = static_cast<float>(*f);
            }
        }
    }
    notify();
}

void DisplayPanel::setLocked(bool locked)
{
    // Unlocking does not fetch anything; the controls catch up at the next takeover.
    c_.chkSperren = locked;
}

void DisplayPanel::txtRangeMinMin_DblClick()
{
    if (auto& show = mainLink().hooks.showCamTest)
        show();
}

void DisplayPanel::showColourFactors()
{
    const auto& s = settings();
    c_.txtRot = CStrSingle(s.RotFaktor);
    c_.txtGruen = CStrSingle(s.GruenFaktor);
    c_.txtBlau = CStrSingle(s.BlauFaktor);
    notify();
}

void installDisplayPanel()
{
    // The panel is looked up at each call, so the link holds no pointer to it.
    mainWindowLink().RefreshValues = [](PicForm* f) { displayPanel().RefreshValues(f); };
}

void removeDisplayPanel()
{
    // Both callbacks go together: the link no longer reaches the panel, and the panel no longer
    // calls the widget that set changed.
    mainWindowLink().RefreshValues = nullptr;
    displayPanel().changed = nullptr;
}

} // namespace kov
