#pragma once
// The picture window's logic (frmDocument without its widgets): it opens its
// picture, chooses the first zoom, answers the picture-window protocol, saves
// and quick-saves, and decides whether it may close. The window it lives in
// implements DocumentView.
#include <string>

#include "display/model/pic_protocol.h"
#include "display/model/picture_views.h"
#include "display/picwindow/document_rules.h"
#include "display/render/render.h"
#include "frame/record/ccd_frame.h"

namespace kov {

class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual RenderTarget& renderTarget() = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // The image size or the view centre changed: lay the window out again.
    virtual void relayout() = 0;
    // Make this window the active picture window (ActivePicForm).
    virtual void makeActive() = 0;
    // The window as the other windows know it (the histogram names its source by it).
    virtual const PicForm& form() const = 0;
};

class PictureDocument : public PicWindow {
public:
    explicit PictureDocument(DocumentView& view);

    // The load: takes objCCDTempFrame or loads NewPicFileName, checks the
    // picture, chooses the first zoom and sizes, builds the palette and
    // renders. False: the window must close again (the reason was shown).
    bool load(double mainWidthTwips, double mainHeightTwips);
    bool ready() const { return windowReady_; }

    const CCDFrame& frame() const { return frame_; }
    CCDFrame& frame() { return frame_; }
    int32_t planeHeight() const { return planeHeight_; }
    float aspectRatio() const { return aspect_; }
    double imageWidth() const { return imageWidth_; } // twips, at the current zoom
    double imageHeight() const { return imageHeight_; }
    double viewCenterX() const { return viewCenterX_; }
    double viewCenterY() const { return viewCenterY_; }
    void setViewCenter(double x, double y);
    // A zoom asks the next layout to fit the view centre to the new size
    // (LayoutInput::fitView); the layout hands back where it put it.
    bool fitViewPending() const { return fitViewPending_; }
    void viewCentreLaidOut(double x, double y);
    // The centring button: the view centre back to the middle of the picture.
    void centreView();
    TwipSize initialWindowSize() const { return documentWindowSize(imageWidth_, imageHeight_, aspect_); }
    std::string caption() const { return documentCaption(frame_.FileName, frame_.ZFaktor); }
    // Status panel 2: maximum and centroid.
    std::string maxValueText() const;

    // Closing: asks to save a changed picture. False keeps the window open
    // (Cancel, or Yes and then no save: the dialog cancelled or the write failed).
    bool mayClose();

    // ---- the protocol ----
    std::string tag() const override { return kTagPicture; }
    bool offers(PicOp op) const override;
    void getPicValues(PicValues& values) override;
    void setPicValues(const PicValues& values) override;
    void RefreshPicture(bool bPrint) override;
    void ShowHistogram() override;
    void ShowHeader(bool blnFIT) override;
    // Fails (KovError) when the file was not completely written.
    void writeCCDFrame(const std::string& strFileName) override;
    void SaveAsBMP(const std::string& strFileName) override;
    void SaveAsJPG(const std::string& strFileName) override;
    void PicZoom() override;
    void Quicksave() override;
    // A new picture window with the selected area of this picture.
    void getSubPicWindow() override;
    // White and black point from the largest and smallest value of the selected area.
    void setMinMaxRange() override;
    bool FormPicFunctions(int32_t code) override;
    void setPicture2Temp() override;

    // "Alle speichern": a changed picture is written where it was read or last
    // saved, a picture never saved under the quick-save name in the folder for
    // new pictures. False with the reason when it was not written; an
    // unchanged picture counts as saved.
    bool saveInPlace(std::string& failure);
    // Where the picture was read or last saved (empty for one never saved).
    const std::string& filePath() const { return filePath_; }

private:
    // SaveCCDFrame, then the new name and caption; false when not completely written.
    bool saveFrame(const std::string& path);

    DocumentView& view_;
    CCDFrame frame_;
    int32_t planeHeight_ = 0;
    float aspect_ = 1;
    double imageWidth100_ = 0, imageHeight100_ = 0;
    double imageWidth_ = 0, imageHeight_ = 0;
    double viewCenterX_ = 0, viewCenterY_ = 0;
    bool windowReady_ = false;
    bool fitViewPending_ = false;
    std::string filePath_;
};

} // namespace kov
