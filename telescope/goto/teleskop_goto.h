#pragma once
// The telescope goto window's logic (frmTeleskopGoto only shows it): an object
// of the mount's own catalogues picked with the keypad or from the star lists,
// selected and slewed to, the mount's distance bars while it moves, the finder
// reticle, the mount's four sites and its clock. Every LX200 command goes
// through the telescope command layer, except the distance-bar query; the
// reached position goes to the hand box.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kov {

class HandBox;

// Captions of the keypad cmdNums(0..17) and the reticle buttons cmdRetBright(0..5).
inline constexpr std::array<const char*, 18> kKeypadCaptions{"7", "8", "9", "4", "5", "6", "1", "2", "3",
                                                             ".", "0", "C", "M", "S", "N", "-", "+", "Del"};
inline constexpr std::array<const char*, 6> kReticleCaptions{"+", "-", "0", "1", "2", "3"};

inline constexpr const char* kObjectNotFound = "Objekt nicht gefunden!";
inline constexpr const char* kScopeNoAnswer = "Teleskop antwortet nicht!";
inline constexpr const char* kUtcGapFailed = "Fehler bei setzen der UTC-Gap am LX200";
inline constexpr const char* kNoCatalogueObject = "Bitte ein Objekt als Katalog und Nummer eingeben: M, N "
                                                  "oder S und bis zu vier Ziffern (z.B. M31, N224, S21)!";

// The distance-bar query: a pause between two queries (events are processed
// meanwhile), and the longest time the bars are followed.
inline constexpr int kDistanceBarPollMs = 250;
inline constexpr int kDistanceBarTimeoutMs = 180000;
// The wait after the bars have gone, before the hand box reads the position.
inline constexpr int kSettleWaitMs = 4000;

class TeleskopGoto {
public:
    // ---- what the window shows ----
    std::string txtObjectNumber = "1";
    std::string lblObjektInfo;
    int pbrRA = 0, pbrDE = 0; // 0 to 16
    std::string lblOrgValue;
    int retBold = -1; // the reticle level button in bold type (2 to 5), -1 none
    std::vector<std::string> cboStandortNameList;
    std::string cboStandortName;
    std::string txtLaengengrad, txtBreitengrad;
    std::string txtScopeDate, txtScopeTime, txtUTCGap, txtSidTime;

    // ---- the window's hooks ----
    // Shows the values above in the controls and repaints the window at once.
    std::function<void()> refresh;
    // The open hand box's logic, or null; the goto hands it the reached position.
    std::function<HandBox*()> handBoxLogic;

    // True while a goto runs (it processes events: the window must not go meanwhile).
    bool busy() const { return busy_; }
    // Ends a running distance-bar display after its current query (the window closes).
    void requestStop() { stop_ = true; }

    // ---- the window's procedures ----
    void Form_Load();
    void cmdGoto_Click();
    void Scope_DisBar();
    void cmdNums_Click(int index);
    // A pick from a star list, with the list's text (on click and when the list loses the focus).
    void cboStar_Click(const std::string& text);
    void cboRefStar_Click(const std::string& text);
    void cmdRetBright_Click(int index);
    void cmdRetBrightLowest_Click();
    // A site picked from the list (index 0 to 3); -1, a typed text, does nothing.
    void cboStandortName_Change(int index, const std::string& text);
    void cmdScopeTimeRefresh_Click();
    void cmdSendPCDate_Click();
    // The offset box's range check when it loses the focus (-12 to 12); `focus` puts the focus back.
    void txtUTCGap_LostFocus(const std::function<void()>& focus);

private:
    void show();
    void goTo();
    // The driver's sidereal time read directly: a failure (no telescope any more)
    // is shown and leaves the box empty.
    std::string siderealTimeText();

    bool busy_ = false;
    bool stop_ = false;
};

} // namespace kov
