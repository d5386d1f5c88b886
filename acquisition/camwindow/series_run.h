#pragma once
// Series, repeat and mosaic runs of the camera window: the "Serien" tab's
// inputs, the start buttons of a run (series, mosaic, repeat) with their Stop
// press, the series and repeat loops, the multi-series run over the settings'
// table and the steps after a run (park, cooling off, shut-down request).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kov {

class CamWindow;
class MosaicTab;
class PicForm;
class ProgressWindow;

// What a mosaic run adds to the series loop; the "Mosaik" tab provides it.
class MosaicSteps {
public:
    virtual ~MosaicSteps() = default;
    // The run's picture count after its checks; 0 when the run takes no picture.
    virtual int32_t mosaicCount() = 0;
    // Before picture lCount (from 0), and with -1 after the last one.
    virtual void MoveNextMosaik(int32_t lCount) = 0;
    // The comment line every mosaic picture carries.
    virtual std::string mosaicComment() const = 0;
};

// Run kinds of the list cboMathFunktion.
inline const std::array<const char*, 8> kSeriesKinds = {
    "Serienaufnahme",          "Addieren auf Einzelbild",
    "Mitteln auf Einzelbild",  "Multiplikation auf Einzelbild",
    "Nur Anzeige in Vorschau", "Dunkelserie",
    "Ausschnitt-Serie",        "Ausschnitt-Dunkelserie"};
inline const std::array<const char*, 3> kShutdownModes = {"Poweroff", "Shutdown", "Loggoff"};
inline const std::array<const char*, 3> kStartSerieCaptions = {"Start Serie", "Mosaik Serie", "Repeat"};
inline constexpr const char* kStopCaption = "Stop";

class SeriesTab {
public:
    explicit SeriesTab(CamWindow& w);
    ~SeriesTab();
    SeriesTab(const SeriesTab&) = delete;
    SeriesTab& operator=(const SeriesTab&) = delete;

    // ---- controls ----
    static const std::vector<std::string>& cboSAnzahlList();
    static const std::vector<std::string>& cboSerienIntervalList();
    std::string cboSAnzahl;
    std::string cboSerienInterval;
    std::string txtSerienDir;
    std::string txtSubDir;
    // The sub-directory typed: kept for the next start as well.
    void txtSubDir_Change(const std::string& text);
    int cboMathFunktion = 0; // -1: nothing chosen
    bool chkMSerie = false;
    bool chkParkScope = false;
    bool chkCooloff = false;
    bool chkShutdown = false;
    int cboShutdown = 0;
    // Captions of the three start buttons: series 0, mosaic 1, repeat 2.
    std::array<std::string, 3> cmdStartSerie{"Start Serie", "Start Mosaik", "Repeat"};
    // The control that asked for the focus ("cboSAnzahl", "txtSubDir",
    // "txtSerienDir"); the page gives it the focus and clears the request.
    std::string focusRequest;

    // A start button is enabled while the window's start buttons are, and the
    // button of the running run (it reads "Stop") also while they are not.
    bool startSerieEnabled(int index) const;

    // ---- handlers ----
    static int cboSAnzahl_KeyPress(int& key);
    void cboSAnzahl_LostFocus();
    void cboSAnzahl_Click() { cboSAnzahl_LostFocus(); }
    static int cboSerienInterval_KeyPress(int& key) { return cboSAnzahl_KeyPress(key); }
    void cboSerienInterval_LostFocus();
    void cboSerienInterval_Click() { cboSerienInterval_LostFocus(); }
    static int txtSerienDir_KeyPress(int key);
    void txtSerienDir_LostFocus();
    static int txtSubDir_KeyPress(int key);
    void cmdOpenSerie_Click();
    void cboMathFunktion_Click(int index) { cboMathFunktion = index; }
    void chkParkScope_Click(bool ticked);
    void chkCooloff_Click(bool ticked);
    void chkShutdown_Click(bool ticked);
    void cboShutdown_Click(int index);
    void chkMSerie_Click(bool ticked) { chkMSerie = ticked; }

    // The window's load: the list positions and texts from the settings.
    void loadFromSettings();

    // The start buttons. While a run goes, the pressed button reads "Stop" and
    // a press of it ends the run after the picture under way.
    void cmdStartSerie_Click(int index);

    // The series loop: pictures into dir (numbered after the highest number
    // there), or into the preview only for the combining kinds.
    void SerienAufnahme(std::string dir, bool mosaic, const std::string& remark);
    // The repeat loop: preview pictures until stopped.
    void RepeatAufnahme();

    // ---- what the window supplies ----
    // The "Mosaik" tab's inputs and telescope steps, which the series owns.
    MosaicTab& mosaicTab() { return *mosaicTab_; }
    // What a mosaic run adds to the series loop (the mosaic tab; null: a
    // mosaic run takes no picture).
    MosaicSteps* mosaicSteps = nullptr;
    // frmDarkSerie shown modal; true when left with OK. Empty: no table dialog,
    // the multi-series run counts as cancelled.
    std::function<bool()> showDarkSerie;
    // A new progress window for the run (default: frmMsg); it becomes objMsgForm.
    std::function<std::shared_ptr<ProgressWindow>()> newProgressWindow;
    // Hide a picture window; place one over the preview picture (Image1).
    std::function<void(PicForm*)> hidePicWindow;
    std::function<void(PicForm*)> placeOverPreview;

    // The picture window the series opened last, while it is open.
    PicForm* LastPicWindow() const;

private:
    struct RunAbort; // a run ended by error 1001: straight to the closing steps
    void runSeries(int index, const std::string& dir);
    void runMultiSeries(const std::string& dir);
    void afterRun();
    void closeRun(int16_t anzahl, int16_t interval);
    bool takeSubPicture(const char* noDataMsg);
    void forgetWindow(PicForm*& form);
    bool stopChannelEmpty() const;
    // Saves picture number of the run; false, reported, when it was not
    // written or its name (in any case) is taken.
    bool savePicture(const std::string& dir, int64_t number, const std::string& ext, bool sub);

    CamWindow& w_;
    std::unique_ptr<MosaicTab> mosaicTab_;
    PicForm* lastPicWindow_ = nullptr;
    PicForm* prevSubPicWindow_ = nullptr;
    bool runFailed_ = false;         // the last series loop ended on a picture it could not save
    std::shared_ptr<void> progress_; // the run's progress window
};

} // namespace kov
