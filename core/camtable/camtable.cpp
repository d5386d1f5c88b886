/*
 * Combines what the model registry reports with what the settings file holds and keeps both in the
 * program-wide CameraTables. LoadCameraSettings fills the tables model by model and ends in
 * rebuildForModel; later model changes come through selectCamType into the same function, so
 * binning, switches and correction sets are resized in one place. The two save functions only turn
 * the tables into key lists and write nothing themselves. The load has to run before a model is
 * chosen, because with empty tables each number counts as absent and becomes 99.
 */
#include "core/camtable/camtable.h"

#include <algorithm>
#include <string_view>

#include "core/camtable/talvoreg_binding.h"
#include "core/entry/command_line.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/ini/text_encoding.h"
#include "platform/program.h"

namespace kov {
namespace {

constexpr int32_t ErrSubscript = 9;
constexpr const char* TextSubscript = "Index außerhalb des gültigen Bereichs";

[[noreturn]] void subscriptError()
{
    throw KovError(ErrSubscript, TextSubscript, "CamTable");
}

// ---- Settings reads: every key with write-back, the usual conversions -------

std::string readKey(const std::string& section, const std::string& key, std::string_view def,
                    bool decimal = false)
{
    return ReadIni(section, key, def, true, false, {}, decimal);
}

uint8_t readByte(const std::string& section, const std::string& key, std::string_view def)
{
    return CByte(CDbl(readKey(section, key, def)));
}

int16_t readInt16(const std::string& section, const std::string& key, std::string_view def)
{
    return CInt(readKey(section, key, def));
}

float readSingle(const std::string& section, const std::string& key, std::string_view def)
{
    return CSng(readKey(section, key, def, true));
}

// Only the exact text "0" means off; "00", for example, counts as on.
bool readSwitch(const std::string& section, const std::string& key, bool writeBack)
{
    return ReadIni(section, key, "0", writeBack, false) != "0";
}

// A registry text field: its 26 text bytes without zero bytes (the 27th, the
// terminator, is not read), as UTF-8.
std::string registryText(const char (&field)[TALVOREG_TEXT])
{
    std::string bytes;
    for (int i = 0; i < TALVOREG_TEXT - 1; ++i) {
        // A zero byte is skipped and does not end the text, so the bytes 'A', 0, 'B' give "AB".
        if (field[i] != '\0')
            bytes.push_back(field[i]);
    }
    return cp1252ToUtf8(bytes);
}

// Cuts spaces only, tabs stay. For "  ab " first is 2 and the last non-blank is 3, so 2 characters
// are kept.
std::string trimBlanks(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string twoDigits(int v)
{
    return Format(static_cast<int64_t>(v), "00");
}

// Rebuilds everything that depends on the current model, all together.
// fromLoad: every switch comes from the file, a missing one written back (the
// settings load); otherwise switches the previous model had keep their value.
void rebuildForModel(CameraTables& t, int32_t number, bool fromLoad)
{
    t.AktTyp = t.hasCamera(number) ? number : NoCamera;
    if (t.AktTyp == NoCamera) {
        t.Binning = 0;
        t.MaxBinning = 0;
        t.PixKorr.clear();
        t.PixKorrSets.clear();
        return;
    }
    // At most 256 modes are used, so the highest index, 255, still fits the uint8_t MaxBinning.
    const int count = std::clamp<int>(t.cam(t.AktTyp).BinningCount, 0, 256);
    // With count 0 the limit is -1, so the binning falls back to 0 here as well.
    if (t.Binning > count - 1)
        t.Binning = 0;
    t.MaxBinning = static_cast<uint8_t>(std::max(count - 1, 0));
    std::vector<bool> switches(static_cast<size_t>(count), false);
    for (int k = 0; k < count; ++k) {
        // t.PixKorr still holds the previous model's switches, which is why the new list is built
        // apart and moved in after the loop. Going from 2 modes to 4 keeps indexes 0 and 1 and
        // reads 2 and 3 from the file. After "no camera" the old list is empty, so all are read.
        if (!fromLoad && static_cast<size_t>(k) < t.PixKorr.size())
            switches[k] = t.PixKorr[k];
        else
            switches[k] = readSwitch("Capture", "PixKorr" + CStr(k), fromLoad);
    }
    t.PixKorr = std::move(switches);
    // The old sets hold pixel coordinates of the previous model's chip, so none is carried over.
    t.PixKorrSets.assign(static_cast<size_t>(count), PixKorrSet{});
}

} // namespace

KameraInfo& CameraTables::cam(int32_t number)
{
    if (!hasCamera(number))
        subscriptError();
    return CamTable[static_cast<size_t>(number - FirstCamTyp)];
}

const KameraInfo& CameraTables::cam(int32_t number) const
{
    // The const overload shares the range check; the cast is harmless because the other overload
    // only looks the entry up.
    return const_cast<CameraTables*>(this)->cam(number);
}

// Each row has MaxBinnings + 1 entries whatever the model. An index beyond the model's own modes
// but inside the row therefore gives an empty entry, not error 9.
BinningInfo& CameraTables::bin(int32_t number, int binning)
{
    if (!hasCamera(number))
        subscriptError();
    auto& row = BinTable[static_cast<size_t>(number - FirstCamTyp)];
    if (binning < 0 || static_cast<size_t>(binning) >= row.size())
        subscriptError();
    return row[static_cast<size_t>(binning)];
}

const BinningInfo& CameraTables::bin(int32_t number, int binning) const
{
    return const_cast<CameraTables*>(this)->bin(number, binning);
}

// The pointer refers into CamTable and goes stale when LoadCameraSettings assigns the table anew.
const KameraInfo* CameraTables::current() const
{
    return hasCamera(AktTyp) ? &CamTable[static_cast<size_t>(AktTyp - FirstCamTyp)] : nullptr;
}

const BinningInfo* CameraTables::currentBinning() const
{
    if (!hasCamera(AktTyp))
        return nullptr;
    const auto idx = static_cast<size_t>(AktTyp - FirstCamTyp);
    if (idx >= BinTable.size() || Binning >= BinTable[idx].size())
        return nullptr;
    return &BinTable[idx][Binning];
}

CameraTables& cameraTables()
{
    return program().get<CameraTables>();
}

std::string pixKorrFileName(int32_t camera, int binning)
{
    return "pkor" + twoDigits(camera) + twoDigits(binning) + ".txt";
}

void LoadCameraSettings()
{
    auto& t = cameraTables();
    const int16_t count = talvoreg::USB_CamCount();
    t.CamCount = CByte(count);
    t.FirstCamTyp = FirstCameraNumber;
    // 3 models give cameras 21 to 23; with none the last number is 20 and the loop below does not
    // run.
    t.LastCamTyp = static_cast<int16_t>(FirstCameraNumber - 1 + t.CamCount);

    // Number and binning are taken as the file has them. They can be checked only once the tables
    // are filled, which rebuildForModel does at the end.
    t.AktTyp = readByte("Kamera", "Num", "99");
    t.Binning = readByte("Kamera", "Binning", "0");

    const int16_t maxBinnings = talvoreg::USB_MaxBinnings();
    // A negative value would turn into a huge row length in the size_t cast below.
    if (maxBinnings < 0)
        subscriptError();
    t.MaxBinnings = maxBinnings;
    t.CamTable.assign(t.CamCount, KameraInfo{});
    // One more than maxBinnings, since that is the highest index and not a count.
    t.BinTable.assign(t.CamCount, std::vector<BinningInfo>(static_cast<size_t>(maxBinnings) + 1));

    for (int n = t.FirstCamTyp; n <= t.LastCamTyp; ++n) {
        // Registry types count from 1, so camera 21 asks for type 1.
        const auto type = static_cast<int16_t>(n - 20);
        // Zeroed first because the call's result is ignored: if nothing is filled in, the model
        // gets an empty name and no modes.
        CamInfo info{};
        (void)talvoreg::USB_GetCamInfo(info, type);
        KameraInfo& k = t.cam(n);
        k.Name = trimBlanks(registryText(info.name));
        k.XPhysical = info.width;
        k.YPhysical = info.height;
        k.PixWidthX = info.pixW;
        k.PixWidthY = info.pixH;
        k.BinningCount = info.binModeCount;
        k.Resolution = info.maxAdu;
        k.TempMin = info.minSetpoint;
        k.TempMax = info.maxSetpoint;

        const std::string section = "Kamera" + CStr(n);
        k.TempSoll = readSingle(section, "CCD_TempSoll", "-20");
        k.MirrorX = readSwitch(section, "Mirror", true);
        k.MirrorY = readSwitch(section, "MirrorY", true);
        k.BinningNum = readInt16(section, "BinningNum", "0");

        for (int i = 0; i < k.BinningCount; ++i) {
            BinInfo b{};
            // Modes count from 1 in the registry and from 0 in BinTable. The error text names the
            // registry's numbers: index 0 of camera 21 is reported as mode 1 of camera 1.
            if (talvoreg::USB_GetBinInfo(b, type, static_cast<int16_t>(i + 1)) != 1) {
                throw KovError(ErrBinningMissing,
                               "Binning: " + CStr(i + 1) + " für Kamera: " + CStr(type) + " nicht gefunden!",
                               "LoadCameraSettings");
            }
            // bin() checks the range, so a model with more modes than a row has room for ends in
            // error 9 and does not write past the row.
            BinningInfo& e = t.bin(n, i);
            e.Name = registryText(b.label);
            e.Width = b.width;
            e.OffX = b.offX;
            e.Height = b.height;
            e.OffY = b.offY;
            e.BinX = b.binX;
            e.BinY = b.binY;
            e.PixKorrFile = pixKorrFileName(n, i);
        }
    }

    // Has to come last: it looks the stored number up in CamTable and takes the number of modes
    // from there.
    rebuildForModel(t, t.AktTyp, true);
}

void selectCamType(int32_t number)
{
    rebuildForModel(cameraTables(), number, false);
}

// The command line goes before the stored number, and the first model stands in for either if it
// is not in the table. With no models at all the first number is absent too, and selectCamType
// makes it 99.
void setCamType(std::optional<int> commandLineCamera)
{
    auto& t = cameraTables();
    int32_t number = commandLineCamera ? *commandLineCamera : t.AktTyp;
    if (!t.hasCamera(number))
        number = t.FirstCamTyp;
    selectCamType(number);
}

void setCamType()
{
    setCamType(commandLine().camType);
}

std::vector<IniKeyValue> cameraSettingsToSave()
{
    const auto& t = cameraTables();
    std::vector<IniKeyValue> v;
    v.push_back({"Kamera", "Num", CStr(t.AktTyp)});
    v.push_back({"Kamera", "Binning", CStr(t.Binning)});
    // LastCamTyp is set before CamTable is filled, so after a load that failed in between the
    // range can be longer than the table; hasCamera then ends the loop before cam() would throw.
    for (int n = t.FirstCamTyp; n <= t.LastCamTyp && t.hasCamera(n); ++n) {
        const KameraInfo& k = t.cam(n);
        const std::string section = "Kamera" + CStr(n);
        v.push_back({section, "CCD_TempSoll", CStrSingleDot(k.TempSoll)});
        v.push_back({section, "Mirror", k.MirrorX ? "1" : "0"});
        v.push_back({section, "MirrorY", k.MirrorY ? "1" : "0"});
    }
    return v;
}

std::vector<IniKeyValue> pixKorrSettingsToSave()
{
    const auto& t = cameraTables();
    std::vector<IniKeyValue> v;
    for (size_t k = 0; k < t.PixKorr.size(); ++k)
        v.push_back({"Capture", "PixKorr" + CStr(static_cast<int64_t>(k)), t.PixKorr[k] ? "1" : "0"});
    return v;
}

} // namespace kov
