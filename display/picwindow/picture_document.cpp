/*
 * Keeps the picture of one window and carries it from loading through zooming, showing and saving
 * to the question asked on closing. load has to succeed first, since it works out the plane
 * height, the aspect ratio and the sizes at 100 % from which PicZoom and centreView calculate. The
 * DocumentView must outlive this object, because only a reference to it is kept. writeCCDFrame,
 * Quicksave and saveInPlace write through saveFrame, so a save changes path, name and caption
 * together and only after the write succeeded.
 */
#include "display/picwindow/picture_document.h"

#include "display/headerdialog/show_header.h"
#include "display/model/histogram.h"

#include <filesystem>
#include <functional>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "display/model/selection.h"
#include "display/picsave/picture_save.h"
#include "display/picwindow/file_commands.h"
#include "display/render/color_table.h"
#include "frame/io/picture_files.h"
#include "frame/math/frame_math.h"
#include "frame/ops/new_picture.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

// Whether a file of that name is in the folder.
std::function<bool(const std::string&)> existsIn(const std::string& dir)
{
    // The folder is captured by copy because the returned function outlives the call. Folder and
    // name are joined without a separator, so dir has to end with one; a file system error counts
    // as "not there" instead of throwing.
    return [dir](const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(dir + name, ec);
    };
}

} // namespace

PictureDocument::PictureDocument(DocumentView& view) : view_(view) {}

bool PictureDocument::load(double mainWidthTwips, double mainHeightTwips)
{
    auto& g = frameGlobals();
    if (g.NewPicFileName == TempFrameName) {
        // filePath_ stays empty for a handed-over frame, which is how saveInPlace knows that it
        // must make up a name.
        frame_ = takeTempFrame();
    } else {
        frame_ = LoadCCDFrame(g.NewPicFileName, 1);
        filePath_ = g.NewPicFileName;
        if (!frame_.holdsPicture()) {
            // The loader has said why.
            frame_.Modified = false;
            return false;
        }
        if (frame_.ColTable.empty())
            frame_.ColTable = "S";
    }
    if (frame_.Width + frame_.Height == 0)
        return false;
    // The planes of a colour picture are stacked in Height, so aspect ratio and view centre follow
    // the height of one plane. Any count below 2 is set to 1.
    if (frame_.PiCount > 1) {
        planeHeight_ = planeHeightOf(frame_);
    } else {
        frame_.PiCount = 1;
        planeHeight_ = frame_.Height;
    }
    if (frame_.MaxPix - frame_.MinPix == 0) {
        // Cleared so that mayClose lets the window go without asking to save a picture that was
        // refused.
        frame_.Modified = false;
        ui().msgBox(
            {"Bild enthält keine Daten, oder alle Bildelemente sind gleich hell (z.B. voll gesätigt)!",
             {},
             MsgButtons::Ok,
             MsgIcon::Critical,
             1});
        return false;
    }
    if (!frame_.KeepZoom)
        frame_.ZFaktor = firstZoom(frame_.Width, frame_.Height, mainWidthTwips, mainHeightTwips);
    aspect_ = aspectRatioOf(frame_, planeHeight_);
    // The height comes from the width and the aspect ratio, not from the row count. ZFaktor is a
    // percentage: at 50 both sizes are half of the 100 % sizes, which stay unchanged for later
    // zooms.
    imageWidth100_ = (frame_.Width - 1) * kDocTwipsPerPixel;
    imageHeight100_ = imageWidth100_ / aspect_;
    const float z = frame_.ZFaktor;
    imageWidth_ = z != 100 ? imageWidth100_ * z / 100 : imageWidth100_;
    imageHeight_ = z != 100 ? imageHeight100_ * z / 100 : imageHeight100_;
    viewCenterX_ = frame_.Width / 2.0;
    viewCenterY_ = planeHeight_ / 2.0;
    BuildColorTable();
    RefreshPicture(false);
    // Set last, so ready() stays false after each early return above.
    windowReady_ = true;
    return true;
}

void PictureDocument::setViewCenter(double x, double y)
{
    viewCenterX_ = x;
    viewCenterY_ = y;
    view_.relayout();
}

// The layout reports back through this, so it stores the centre without asking for a relayout as
// setViewCenter does; that would start another layout from inside the running one. It also ends
// the fit request made by PicZoom.
void PictureDocument::viewCentreLaidOut(double x, double y)
{
    viewCenterX_ = x;
    viewCenterY_ = y;
    fitViewPending_ = false;
}

void PictureDocument::centreView()
{
    setViewCenter(frame_.Width / 2.0, planeHeight_ / 2.0);
}

std::string PictureDocument::maxValueText() const
{
    return "MaxWert: X=" + std::to_string(frame_.MaxX) + " Y=" + std::to_string(frame_.MaxY) +
           " V=" + CStrSingle(frame_.MaxPix) + " Schwerpunkt X=" + Format(double(frame_.CenterX), "0.000") +
           " Y=" + Format(double(frame_.CenterY), "0.000");
}

bool PictureDocument::mayClose()
{
    if (!frame_.Modified)
        return true;
    const MsgResult answer = ui().msgBox({"Wollen sie das Bild " + frame_.FileName + " speichern ?",
                                          {},
                                          MsgButtons::YesNoCancel,
                                          MsgIcon::Information,
                                          1});
    if (answer == MsgResult::Cancel)
        return false;
    if (answer == MsgResult::No)
        return true;
    view_.makeActive();
    // A cancelled dialog or a failed write keeps the picture: closing now would lose it.
    return mnuFileSaveAs_Click() && !frame_.Modified;
}

bool PictureDocument::offers(PicOp op) const
{
    // The list matches the operations this class overrides. A new one must be added here as well,
    // or it is reported as not offered.
    switch (op) {
    case PicOp::getPicValues:
    case PicOp::setPicValues:
    case PicOp::RefreshPicture:
    case PicOp::ShowHistogram:
    case PicOp::ShowHeader:
    case PicOp::writeCCDFrame:
    case PicOp::SaveAsBMP:
    case PicOp::SaveAsJPG:
    case PicOp::PicZoom:
    case PicOp::Quicksave:
    case PicOp::getSubPicWindow:
    case PicOp::setMinMaxRange:
    case PicOp::FormPicFunctions:
    case PicOp::setPicture2Temp:
        return true;
    default:
        return false;
    }
}

void PictureDocument::ShowHistogram()
{
    showHistogramOf(frame_, view_.form());
}

void PictureDocument::ShowHeader(bool blnFIT)
{
    ::kov::ShowHeader(frame_, headerTitle(frame_), blnFIT);
}

void PictureDocument::getPicValues(PicValues& values)
{
    fillPicValues(frame_, values);
}

void PictureDocument::setPicValues(const PicValues& values)
{
    storePicValues(frame_, values);
}

void PictureDocument::RefreshPicture(bool bPrint)
{
    RePaintPic(frame_, view_.renderTarget(), bPrint, false);
    view_.setCaption(caption());
}

bool PictureDocument::saveFrame(const std::string& path)
{
    if (!SaveCCDFrame(frame_, path))
        return false;
    filePath_ = path;
    frame_.FileName = GetFileOf(path);
    view_.setCaption(caption());
    return true;
}

void PictureDocument::writeCCDFrame(const std::string& strFileName)
{
    // The writer has shown why; the caller learns that nothing was saved and
    // the picture keeps its name and its changed flag.
    if (!saveFrame(strFileName))
        throw KovError{err::HeaderOrFile, "Das Bild wurde nicht gespeichert: " + strFileName,
                       "writeCCDFrame"};
}

void PictureDocument::SaveAsBMP(const std::string& strFileName)
{
    // Errors go to the caller, which shows them with its own module name.
    SaveFrameAsBMP(frame_, strFileName);
}

void PictureDocument::SaveAsJPG(const std::string& strFileName)
{
    // A KovError ends here in a message box, so unlike with SaveAsBMP the caller does not hear of
    // it.
    try {
        SaveFrameAsJPG(frame_, strFileName);
    } catch (const KovError& e) {
        ui().msgBox({e.description(), {}, MsgButtons::Ok, MsgIcon::Critical, 1});
    }
}

void PictureDocument::PicZoom()
{
    // The sizes are taken from the 100 % sizes and not from the current ones, so zooms do not
    // multiply: 200 followed by 50 gives half size, not full size.
    frame_.ZFaktor = clampZoom(frame_.ZFaktor);
    imageWidth_ = imageWidth100_ * frame_.ZFaktor / 100;
    imageHeight_ = imageHeight100_ * frame_.ZFaktor / 100;
    // Must be set before relayout, because the layout looks at it and answers through
    // viewCentreLaidOut.
    fitViewPending_ = true;
    view_.relayout();
    view_.setCaption(caption());
}

void PictureDocument::Quicksave()
{
    if (frame_.Width == 0)
        return;
    auto& s = settings();
    try {
        const std::string ext = s.FileExt.at(s.SerienFileFormat);
        const std::string dir = s.NewPictures;
        const auto exists = existsIn(dir);
        const QuicksaveName q =
            quicksaveName(frame_.FileName, s.FilePrefix, ext, pictureWindowState().QuicksaveCounter, exists);
        if (q.needsConfirm &&
            ui().msgBox(
                {"Datei existiert bereits! Überschreiben?", {}, MsgButtons::OkCancel, MsgIcon::None, 1}) ==
                MsgResult::Cancel)
            return;
        // Only a file that was written now counts, not one that was there before.
        if (saveFrame(dir + q.name) && exists(q.name)) {
            frame_.FileName = q.name;
            view_.setCaption(caption());
            ui().message("Bild gespeichert unter:\r" + dir + q.name);
        }
    } catch (const std::exception& e) {
        ShowModuleError("Quicksave", e.what());
    }
}

void PictureDocument::getSubPicWindow()
{
    if (IsFrameEmpty(frame_))
        return;
    const PictureSelection& sel = pictureSelection();
    if (sel.none()) {
        ui().message("Es ist kein Bereich definiert!");
        return;
    }
    // The cut-out is handed over before the callback runs, so that it is ready when the new window
    // opens. Without a callback no window is opened.
    handOverFrame(subPictureForNewWindow(frame_, sel.SelX1, sel.SelX2, sel.SelY1, sel.SelY2));
    if (auto& show = newPictureLink().showNewPicWindow)
        show();
}

void PictureDocument::setMinMaxRange()
{
    const PictureSelection& sel = pictureSelection();
    // The selection counts from 1, with 0 meaning that there is none, while setMinMaxRanges counts
    // from 0: columns 1 to 10 are passed as 0 to 9.
    if (sel.SelX1 == 0 || IsFrameEmpty(frame_))
        return;
    try {
        setMinMaxRanges(frame_, sel.SelX1 - 1, sel.SelX2 - 1, sel.SelY1 - 1, sel.SelY2 - 1);
    } catch (const std::exception& e) {
        ShowModuleError("setMinMaxRange", e.what());
    }
}

bool PictureDocument::saveInPlace(std::string& failure)
{
    if (!frame_.Modified)
        return true;
    auto& s = settings();
    std::string path = filePath_;
    try {
        if (path.empty()) {
            const QuicksaveName q =
                quicksaveName(frame_.FileName, s.FilePrefix, s.FileExt.at(s.SerienFileFormat),
                              pictureWindowState().QuicksaveCounter, existsIn(s.NewPictures));
            path = s.NewPictures + q.name;
        }
        if (saveFrame(path))
            return true;
        failure = "nicht geschrieben";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // path is still empty when making up the name threw, so the frame's own name tells the user
    // which picture is meant.
    failure = (path.empty() ? frame_.FileName : path) + ": " + failure;
    return false;
}

bool PictureDocument::FormPicFunctions(int32_t code)
{
    if (!PicFunction(frame_, code))
        return false;
    RefreshPicture(false);
    return true;
}

void PictureDocument::setPicture2Temp()
{
    frameGlobals().objCCDTempFrame = frame_;
}

} // namespace kov
