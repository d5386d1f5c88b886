/*
 * Keeps the list of observing sites in memory and moves texts between the entries, the boxes and
 * the sites file. Selecting an entry fills the boxes from it, and RefreshEntry writes the boxes
 * back into the same entry; a selection overwrites the boxes, so a typed text that has not gone
 * through RefreshEntry is lost. New, deleted and edited entries stay in memory until cmdOK_Click
 * writes the file and hands the site to the default frame.
 */
#include "telescope/sites/site_list.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/entry/entry.h"
#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/time/time_text.h"
#include "core/waits/input_checks.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/ini/text_encoding.h"
#include "platform/services.h"

namespace kov {

namespace {

// One row per SiteBox in the order of the enum, because the enum value is the index.
constexpr std::array<SiteBoxRule, kSiteBoxes> kRules = {{
    {false, false, 0, 0},     // name: no filter, no range
    {false, true, -359, 359}, // longitude degrees
    {true, true, 0, 59},      // minutes
    {true, false, 0, 59},     // seconds
    {false, true, -90, 90},   // latitude degrees
    {true, true, 0, 59},
    {true, false, 0, 59},
    {false, false, -100, 8949}, // elevation
    {false, false, -12, 12},    // time difference
}};

size_t at(SiteBox b)
{
    return static_cast<size_t>(b);
}

// Windows-1252 bytes as UTF-8; 0 bytes of a short record show as blanks.
std::string shown(std::string_view bytes)
{
    std::string b(bytes);
    std::replace(b.begin(), b.end(), '\0', ' ');
    return cp1252ToUtf8(b);
}

// A number read from a file written under either decimal separator, in the user's.
std::string userSeparator(std::string text)
{
    for (char& c : text)
        if (c == ',' || c == '.')
            c = static_cast<char>(decimalChar());
    return text;
}

} // namespace

const SiteBoxRule& siteBoxRule(SiteBox box)
{
    return kRules[at(box)];
}

// Puts the entry behind those that sort equal to it and returns where it went. current_ is left
// alone although an insertion above it shifts the selected entry, so the caller has to select
// again.
int SiteList::insertSorted(std::string entry)
{
    const auto pos =
        std::upper_bound(entries_.begin(), entries_.end(), entry,
                         [](const std::string& a, const std::string& b) { return siteListBefore(a, b); });
    const auto index = pos - entries_.begin();
    entries_.insert(pos, std::move(entry));
    return static_cast<int>(index);
}

void SiteList::Form_Load()
{
    // Emptied before the file is opened, so a missing file leaves an empty list without a current
    // entry.
    entries_.clear();
    current_ = -1;
    boxes_ = {};
    const std::string path = sitesFile();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ui().message("Datei '" + path + "' nicht gefunden!");
        return;
    }
    // A read error ends the list with what was read so far.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        writeTraceFile("frmLocation.Form_Load: " + path + " nicht vollständig gelesen");
    for (std::string& record : parseSiteRecords(bytes))
        insertSorted(std::move(record));
    if (entries_.empty())
        return;
    // Index 77 is column 78, the mark. In sorted order, marks N, Y, N stop the loop at 1; with N,
    // N, N nothing is found and the last entry, 2, stays.
    int active = static_cast<int>(entries_.size()) - 1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].size() <= 77 || entries_[i][77] != 'N') {
            active = static_cast<int>(i);
            break;
        }
    lstStandorte_Click(active);
}

std::string SiteList::listItem(int index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return shown(std::string_view(entries_[static_cast<size_t>(index)]).substr(0, kSiteEntryLength));
}

void SiteList::lstStandorte_Click(int index)
{
    if (index < 0 || index >= listCount())
        return;
    current_ = index;
    std::string entry = entries_[static_cast<size_t>(index)];
    // Done on a copy, so the stored bytes stay as read. siteTexts trims blanks only and would
    // leave a 0 byte in a box.
    std::replace(entry.begin(), entry.end(), '\0', ' ');
    const SiteTexts t = siteTexts(entry);
    for (size_t i = 0; i < kSiteBoxes; ++i)
        boxes_[i] = i == at(SiteBox::Standort) ? cp1252ToUtf8(t[i]) : userSeparator(cp1252ToUtf8(t[i]));
}

void SiteList::setBox(SiteBox b, const std::string& text)
{
    boxes_[at(b)] = text;
}

bool SiteList::checkRange(SiteBox b, const std::function<void()>& focus)
{
    if (b == SiteBox::Standort)
        return true;
    StringControl control(boxes_[at(b)], focus);
    return CheckTextRange(control, kRules[at(b)].min, kRules[at(b)].max);
}

void SiteList::lostFocus(SiteBox b, const std::function<void()>& focus)
{
    // The result is not used: a refused text goes into the entry too, and cmdOK_Click checks the
    // number boxes again before writing.
    checkRange(b, focus);
    RefreshEntry();
}

SiteTexts SiteList::fileTexts() const
{
    SiteTexts t;
    for (size_t i = 0; i < kSiteBoxes; ++i)
        t[i] = utf8ToCp1252(boxes_[i], kSiteColumns[i].width + 1);
    return t;
}

void SiteList::RefreshEntry()
{
    if (current_ < 0)
        return;
    std::string& entry = entries_[static_cast<size_t>(current_)];
    const std::string rebuilt = siteEntry(fileTexts(), entry);
    // An unchanged entry keeps its bytes, mark and line end included; a changed one becomes the
    // rebuilt text without them. siteFileBytes copes with both, as it writes mark and line end
    // itself.
    if (entry.compare(0, kSiteEntryLength, rebuilt) != 0)
        entry = rebuilt;
}

void SiteList::cmdNew_Click()
{
    // The new entry is shown wherever the sorting put it.
    lstStandorte_Click(insertSorted(std::string(kNewSiteEntry)));
}

void SiteList::cmdDel_Click()
{
    if (current_ < 0)
        return;
    if (entries_.size() == 1) {
        ui().message("Der letzte Eintrag kann nicht gelöscht werden!");
        return;
    }
    entries_.erase(entries_.begin() + current_);
    // Deleting index 3 selects 2, deleting index 0 selects the new 0. At least one entry is left
    // here, so the index exists.
    lstStandorte_Click(std::max(current_ - 1, 0));
}

bool SiteList::cmdOK_Click(const std::function<void(SiteBox)>& focus)
{
    if (current_ < 0)
        return true; // nothing to take
    // Every box is checked before anything changes.
    for (size_t i = 1; i < kSiteBoxes; ++i) {
        const SiteBox b = static_cast<SiteBox>(i);
        auto focusBox = [&] {
            if (focus)
                focus(b);
        };
        if (!checkRange(b, focusBox))
            return false;
        // A value can be in range and still not fit: -10,25 as a time difference lies between -12
        // and 12 but has 6 characters for 5 columns, and cutting it would store another number.
        const size_t width = kSiteColumns[i].width;
        if (utf8ToCp1252(boxes_[i], width + 1).size() > width) {
            ui().message("Der Wert '" + boxes_[i] + "' ist zu lang: höchstens " + CStr(int64_t(width)) +
                         " Zeichen erlaubt!");
            focusBox();
            return false;
        }
    }
    // Converted into locals first, so a KovError here leaves entry, file and frame as they were.
    double longitude = 0, latitude = 0;
    float elevation = 0;
    try {
        longitude = DegToAst(box(SiteBox::Lon0), box(SiteBox::Lon1), box(SiteBox::Lon2));
        latitude = DegToAst(box(SiteBox::Lat0), box(SiteBox::Lat1), box(SiteBox::Lat2));
        elevation = CSng(box(SiteBox::Elevation));
    } catch (const KovError& e) {
        ShowModuleError("frmLocation.cmdOK_Click", e.description());
        return false;
    }
    RefreshEntry();
    const std::string bytes = siteFileBytes(entries_, current_);
    const std::string_view pieces[] = {bytes};
    try {
        replaceFile(sitesFile(), pieces);
    } catch (const KovError& e) {
        ShowModuleError("frmLocation.cmdOK_Click", e.description());
        return false;
    }

    // Reached only after the file was replaced. The sidereal time calculator reads this frame: it
    // divides Longitude by 3600 to get degrees and takes the TimeZone text as a number of hours.
    CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    h.Longitude = longitude;
    h.Latitude = latitude;
    h.Elevation = elevation;
    h.TimeZone = box(SiteBox::TimeDiff);
    // The name as the file keeps it, so caption and file agree.
    const std::string name = shown(siteTexts(entries_[static_cast<size_t>(current_)])[at(SiteBox::Standort)]);
    if (name != settings().Standort) {
        settings().Standort = name;
        SetMainCaption();
    }
    return true;
}

} // namespace kov
