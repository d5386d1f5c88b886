/*
 * Lets callers run an operation of a picture window by its name. callPicOperation looks the name
 * up in kNames, asks the window whether it offers the operation, calls the matching virtual method
 * and turns errors into a status. The base class methods throw OperationNotOffered, so a window
 * overrides just what it supports. fillPicValues and storePicValues move display values between a
 * frame and a PicValues, whose engaged fields say which values are meant.
 */
#include "display/model/pic_protocol.h"

#include <array>
#include <utility>

#include "platform/error.h"

namespace kov {
namespace {

// Both lookups below read this table, so a new PicOp needs an entry here and a larger count. If
// the count exceeds the entries, the rest is filled with getPicValues and an empty name, and an
// empty name would then be found as that operation.
constexpr std::array<std::pair<PicOp, std::string_view>, 15> kNames{{
    {PicOp::getPicValues, "getPicValues"},
    {PicOp::setPicValues, "setPicValues"},
    {PicOp::RefreshPicture, "RefreshPicture"},
    {PicOp::ShowHistogram, "ShowHistogram"},
    {PicOp::ShowHeader, "ShowHeader"},
    {PicOp::writeCCDFrame, "writeCCDFrame"},
    {PicOp::SaveAsBMP, "SaveAsBMP"},
    {PicOp::SaveAsJPG, "SaveAsJPG"},
    {PicOp::PicZoom, "PicZoom"},
    {PicOp::Quicksave, "Quicksave"},
    {PicOp::getSubPicWindow, "getSubPicWindow"},
    {PicOp::getNewPicWindow, "getNewPicWindow"},
    {PicOp::setMinMaxRange, "setMinMaxRange"},
    {PicOp::FormPicFunctions, "FormPicFunctions"},
    {PicOp::setPicture2Temp, "setPicture2Temp"},
}};

} // namespace

// Gives an empty view for a value without an entry. The views refer to string literals, so they
// stay valid for the whole run.
std::string_view picOpName(PicOp op)
{
    for (const auto& [o, n] : kNames)
        if (o == op)
            return n;
    return {};
}

// The name must match exactly, including upper and lower case.
std::optional<PicOp> picOpFromName(std::string_view name)
{
    for (const auto& [o, n] : kNames)
        if (n == name)
            return o;
    return std::nullopt;
}

void fillPicValues(const CCDFrame& f, PicValues& v)
{
    // Tests whether the field is engaged, not what it holds: an Inv holding false still counts as
    // requested and is overwritten. Empty fields stay empty.
    auto fill = [](auto& field, const auto& value) {
        if (field)
            field = value;
    };
    fill(v.Max, f.Max);
    fill(v.Min, f.Min);
    fill(v.MaxPix, f.MaxPix);
    fill(v.MinPix, f.MinPix);
    fill(v.Log, f.Log);
    fill(v.Inv, f.Inv);
    fill(v.ZFaktor, f.ZFaktor);
    fill(v.ColTable, f.ColTable);
    fill(v.PicType, f.PicType);
    fill(v.DisplayRange, f.DisplayRange);
    fill(v.AutoMax, f.AutoMax);
    fill(v.AutoMin, f.AutoMin);
    fill(v.FileName, f.FileName);
    fill(v.PiCount, f.PiCount);
}

// As in fillPicValues, engagement decides, so an engaged false or 0 is stored too. Fields left
// empty keep the frame's present value.
void storePicValues(CCDFrame& f, const PicValues& v)
{
    if (v.Max)
        f.Max = *v.Max;
    if (v.Min)
        f.Min = *v.Min;
    if (v.Log)
        f.Log = *v.Log;
    if (v.Inv)
        f.Inv = *v.Inv;
    if (v.ZFaktor)
        f.ZFaktor = *v.ZFaktor;
    if (v.ColTable)
        f.ColTable = *v.ColTable;
    if (v.DisplayRange)
        f.DisplayRange = *v.DisplayRange;
}

OperationNotOffered::OperationNotOffered(PicOp op)
    : std::runtime_error("Das Fenster bietet '" + std::string(picOpName(op)) + "' nicht an"), op_(op)
{
}

// This default and those below cover a window whose offers() says yes although the method is not
// overridden: callPicOperation catches the exception and still reports NotOffered.
void PicWindow::getPicValues(PicValues&)
{
    throw OperationNotOffered(PicOp::getPicValues);
}
void PicWindow::setPicValues(const PicValues&)
{
    throw OperationNotOffered(PicOp::setPicValues);
}
void PicWindow::RefreshPicture(bool)
{
    throw OperationNotOffered(PicOp::RefreshPicture);
}
void PicWindow::ShowHistogram()
{
    throw OperationNotOffered(PicOp::ShowHistogram);
}
void PicWindow::ShowHeader(bool)
{
    throw OperationNotOffered(PicOp::ShowHeader);
}
void PicWindow::writeCCDFrame(const std::string&)
{
    throw OperationNotOffered(PicOp::writeCCDFrame);
}
void PicWindow::SaveAsBMP(const std::string&)
{
    throw OperationNotOffered(PicOp::SaveAsBMP);
}
void PicWindow::SaveAsJPG(const std::string&)
{
    throw OperationNotOffered(PicOp::SaveAsJPG);
}
void PicWindow::PicZoom()
{
    throw OperationNotOffered(PicOp::PicZoom);
}
void PicWindow::Quicksave()
{
    throw OperationNotOffered(PicOp::Quicksave);
}
void PicWindow::getSubPicWindow()
{
    throw OperationNotOffered(PicOp::getSubPicWindow);
}
void PicWindow::getNewPicWindow()
{
    throw OperationNotOffered(PicOp::getNewPicWindow);
}
void PicWindow::setMinMaxRange()
{
    throw OperationNotOffered(PicOp::setMinMaxRange);
}
bool PicWindow::FormPicFunctions(int32_t)
{
    throw OperationNotOffered(PicOp::FormPicFunctions);
}
void PicWindow::setPicture2Temp()
{
    throw OperationNotOffered(PicOp::setPicture2Temp);
}

// The cast goes sideways from PicForm to PicWindowHolder, so it works for a window class that
// derives from both. A null form gives null. The result belongs to the window and must not outlive
// it.
PicWindow* picWindowOf(PicForm* form)
{
    auto* holder = dynamic_cast<PicWindowHolder*>(form);
    return holder ? &holder->picWindow() : nullptr;
}

PicWindow* activePicWindow()
{
    // Looked up afresh on each call, since the active window can change.
    return picWindowOf(mainWindowLink().ActivePicForm);
}

// Errors derived from std::exception, and KovError, come back in the result instead of reaching
// the caller. The status starts as Done and changes only on refusal or error.
PicCallResult callPicOperation(PicWindow* w, std::string_view name, const PicCallArgs& a)
{
    PicCallResult r;
    const auto op = picOpFromName(name);
    // The order matters: the window and the name must both be valid before offers() is called on
    // them.
    if (!w || !op || !w->offers(*op)) {
        r.status = PicCallStatus::NotOffered;
        return r;
    }
    try {
        switch (*op) {
        case PicOp::getPicValues: {
            // Stands in when the caller passed no values; with no field engaged, it requests
            // nothing. When values are given, the call works on the caller's own object, which is
            // how the results get back.
            PicValues none;
            w->getPicValues(a.values ? *a.values : none);
            break;
        }
        case PicOp::setPicValues:
            w->setPicValues(a.values ? *a.values : PicValues{});
            break;
        case PicOp::RefreshPicture:
            w->RefreshPicture(a.bPrint);
            break;
        case PicOp::ShowHistogram:
            w->ShowHistogram();
            break;
        case PicOp::ShowHeader:
            w->ShowHeader(a.blnFIT);
            break;
        case PicOp::writeCCDFrame:
            w->writeCCDFrame(a.strFileName);
            break;
        case PicOp::SaveAsBMP:
            w->SaveAsBMP(a.strFileName);
            break;
        case PicOp::SaveAsJPG:
            w->SaveAsJPG(a.strFileName);
            break;
        case PicOp::PicZoom:
            w->PicZoom();
            break;
        case PicOp::Quicksave:
            w->Quicksave();
            break;
        case PicOp::getSubPicWindow:
            w->getSubPicWindow();
            break;
        case PicOp::getNewPicWindow:
            w->getNewPicWindow();
            break;
        case PicOp::setMinMaxRange:
            w->setMinMaxRange();
            break;
        case PicOp::FormPicFunctions:
            // The one operation with a return value; for the others result stays false.
            r.result = w->FormPicFunctions(a.code);
            break;
        case PicOp::setPicture2Temp:
            w->setPicture2Temp();
            break;
        }
    } catch (const OperationNotOffered&) {
        // This handler must come before the one for std::exception, a base of OperationNotOffered,
        // which would otherwise report Failed.
        r.status = PicCallStatus::NotOffered;
    } catch (const KovError& e) {
        r.status = PicCallStatus::Failed;
        r.error = e.description();
        r.errorNumber = e.number();
    } catch (const std::exception& e) {
        r.status = PicCallStatus::Failed;
        // There is no number to pass on here, so errorNumber stays 0.
        r.error = e.what();
    }
    return r;
}

} // namespace kov
