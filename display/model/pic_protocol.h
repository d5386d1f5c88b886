#pragma once
// The picture-window protocol: the operations every picture-holding window
// (camera, picture, focusing and guide window) offers on the picture it holds,
// called by name on the active picture window or on a window found by its
// Tag. A window that lacks an operation answers with OperationNotOffered, which
// callers tell apart from an operation that ran and failed (any other error).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/paths/pic_windows.h"
#include "frame/record/ccd_frame.h"

namespace kov {

enum class PicOp {
    getPicValues,
    setPicValues,
    RefreshPicture,
    ShowHistogram,
    ShowHeader,
    writeCCDFrame,
    SaveAsBMP,
    SaveAsJPG,
    PicZoom,
    Quicksave,
    getSubPicWindow,
    getNewPicWindow,
    setMinMaxRange,
    FormPicFunctions,
    setPicture2Temp,
};

std::string_view picOpName(PicOp op);
std::optional<PicOp> picOpFromName(std::string_view name);

// The named values of getPicValues and setPicValues. A caller engages the
// fields it asks for (getPicValues fills exactly those) or gives (setPicValues
// stores exactly those; MaxPix, MinPix, PicType, AutoMax, AutoMin, FileName
// and PiCount are read-only and ignored there).
struct PicValues {
    std::optional<float> Max, Min, MaxPix, MinPix, Log;
    std::optional<bool> Inv;
    std::optional<float> ZFaktor;
    std::optional<std::string> ColTable;
    std::optional<int32_t> PicType, DisplayRange;
    std::optional<float> AutoMax, AutoMin;
    std::optional<std::string> FileName;
    std::optional<int32_t> PiCount;
};

// Fills the engaged fields from the frame / stores the engaged settable ones.
void fillPicValues(const CCDFrame& frame, PicValues& values);
void storePicValues(CCDFrame& frame, const PicValues& values);

class OperationNotOffered : public std::runtime_error {
public:
    explicit OperationNotOffered(PicOp op);
    PicOp op() const noexcept { return op_; }

private:
    PicOp op_;
};

// The protocol. Every operation not overridden answers OperationNotOffered.
class PicWindow {
public:
    virtual ~PicWindow() = default;
    virtual std::string tag() const = 0;
    virtual bool offers(PicOp op) const = 0;

    virtual void getPicValues(PicValues& values);
    virtual void setPicValues(const PicValues& values);
    virtual void RefreshPicture(bool bPrint);
    virtual void ShowHistogram();
    virtual void ShowHeader(bool blnFIT);
    virtual void writeCCDFrame(const std::string& strFileName);
    virtual void SaveAsBMP(const std::string& strFileName);
    virtual void SaveAsJPG(const std::string& strFileName);
    virtual void PicZoom();
    virtual void Quicksave();
    virtual void getSubPicWindow();
    virtual void getNewPicWindow();
    virtual void setMinMaxRange();
    virtual bool FormPicFunctions(int32_t code);
    virtual void setPicture2Temp();
};

// A window (PicForm) that answers the protocol.
class PicWindowHolder {
public:
    virtual ~PicWindowHolder() = default;
    virtual PicWindow& picWindow() = 0;
};

// The protocol of a window, or null when it has none.
PicWindow* picWindowOf(PicForm* form);
// The protocol of ActivePicForm, or null when no picture-holding window is active.
PicWindow* activePicWindow();

// Calling an operation by its name.
struct PicCallArgs {
    bool bPrint = false;
    bool blnFIT = false;
    std::string strFileName;
    int32_t code = 0;            // FormPicFunctions
    PicValues* values = nullptr; // getPicValues (filled) and setPicValues
};
inline PicCallArgs valuesArg(PicValues& values)
{
    PicCallArgs a;
    a.values = &values;
    return a;
}
inline PicCallArgs fileArg(const std::string& strFileName)
{
    PicCallArgs a;
    a.strFileName = strFileName;
    return a;
}
enum class PicCallStatus { Done, NotOffered, Failed };
struct PicCallResult {
    PicCallStatus status = PicCallStatus::Done;
    bool result = false;     // FormPicFunctions
    std::string error;       // Failed: the error's description
    int32_t errorNumber = 0; // Failed: the error's number (0 when it had none)
};
// A name that is no operation of the protocol counts as not offered, as does
// a null window.
PicCallResult callPicOperation(PicWindow* window, std::string_view name, const PicCallArgs& args = {});

} // namespace kov
