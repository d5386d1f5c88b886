#pragma once
// The rules of the dialog "Standort" (frmLocation): the list of observing
// sites from the sites file, sorted as a list box sorts, the boxes of the
// current entry, and OK, which makes the current site that of every new
// picture (the header template's longitude, latitude, elevation and time
// difference, and the site name of the main window's caption) and writes
// the file. The window only shows this and passes on what the user does.
//
// OK checks every box first and changes nothing while one is refused; it
// writes the file before it takes the site, so a failed write changes nothing
// and keeps the list open for another try. Boxes hold UTF-8; the entries are
// kept as the file's Windows-1252 bytes, so every column is one byte.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "telescope/sites/site_records.h"

namespace kov {

// The key filter and range of a number box.
struct SiteBoxRule {
    bool noMinus;
    bool noDecimal;
    float min;
    float max;
};
const SiteBoxRule& siteBoxRule(SiteBox box); // not for Standort

class SiteList {
public:
    // Reads the sites file ("Datei '<path>' nicht gefunden!" when it is missing)
    // and shows the active site: the first entry not marked "N", else the last.
    void Form_Load();

    int listCount() const { return static_cast<int>(entries_.size()); }
    // The entry as the list shows it (columns 1-77, UTF-8).
    std::string listItem(int index) const;
    // The current entry, -1 while the list is empty.
    int current() const { return current_; }

    void lstStandorte_Click(int index);
    const std::array<std::string, kSiteBoxes>& boxes() const { return boxes_; }
    std::string box(SiteBox b) const { return boxes_[static_cast<size_t>(b)]; }
    void setBox(SiteBox b, const std::string& text);
    // A box loses the focus: its range check (focus puts the focus back), then RefreshEntry.
    void lostFocus(SiteBox b, const std::function<void()>& focus);
    // Rebuilds the current entry from the boxes (without sorting again).
    void RefreshEntry();

    void cmdNew_Click();
    void cmdDel_Click();
    // True when the dialog may close. focus puts the focus into a refused box.
    bool cmdOK_Click(const std::function<void(SiteBox)>& focus);

    // The entries in list order, as the file keeps them.
    const std::vector<std::string>& entries() const { return entries_; }

private:
    int insertSorted(std::string entry);
    bool checkRange(SiteBox b, const std::function<void()>& focus);
    SiteTexts fileTexts() const;

    std::vector<std::string> entries_;
    int current_ = -1;
    std::array<std::string, kSiteBoxes> boxes_;
};

} // namespace kov
