/*
 * Connects the picture arithmetic dialog to the open picture windows by wrapping each window that
 * yields a frame in a small adapter. Installing puts two callbacks into the dialog's link, one
 * listing the open pictures and one giving the active one. Both work on one shared adapter map, so
 * a window is represented by the same object in either answer.
 */
#include "display/mainwindow/math_windows.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/paths/pic_windows.h"
#include "display/model/picture_views.h"
#include "frame/mathdialog/frm_math.h"
#include "frame/mathdialog/math_dialog.h"
#include "platform/program.h"

namespace kov {

namespace {

// The first source that returns a frame wins, so their order matters; empty entries are skipped,
// and null means no source knows the window.
const CCDFrame* extraFrameOf(PicForm* f)
{
    for (const auto& source : pictureViews().mathFrameSources)
        if (const CCDFrame* frame = source ? source(f) : nullptr)
            return frame;
    return nullptr;
}

// An open picture window as the arithmetic dialog sees it. Looked up anew on
// every call, so a closed window is never handed out.
class DocumentPicture : public MathPicture {
public:
    DocumentPicture(PicForm* f, const CCDFrame* frame) : f_(f), frame_(frame) {}
    std::string tag() const override { return f_->tag(); }
    std::string caption() const override { return f_->caption(); }
    const CCDFrame& picture() const override { return *frame_; }

private:
    PicForm* f_;
    const CCDFrame* frame_;
};

// One adapter per open picture window, kept while the window is open.
class MathWindows {
public:
    explicit MathWindows(std::function<const CCDFrame*(PicForm*)> frameOf) : installed_(std::move(frameOf))
    {
        // The lambda captures this, so the object must stay at one address; installMathWindows
        // ensures that by creating it with make_shared.
        frameOf_ = [this](PicForm* f) {
            const CCDFrame* frame = installed_ ? installed_(f) : nullptr;
            return frame ? frame : extraFrameOf(f);
        };
    }
    std::vector<MathPicture*> openPictures()
    {
        std::vector<MathPicture*> out;
        std::map<PicForm*, std::unique_ptr<DocumentPicture>> kept;
        MainWindowLink& link = mainWindowLink();
        if (link.openForms)
            for (PicForm* f : link.openForms())
                if (const CCDFrame* frame = frameOf_(f))
                    out.push_back(adapter(f, frame, kept));
        // Adapters not carried over into kept are destroyed here, so pointers from an earlier call
        // end with their window's listing. With A and B known and only B still open, A's adapter
        // goes and B's keeps its address.
        adapters_ = std::move(kept);
        return out;
    }
    MathPicture* activePicture()
    {
        PicForm* d = mainWindowLink().ActivePicForm;
        const CCDFrame* frame = d ? frameOf_(d) : nullptr;
        if (!frame)
            return nullptr;
        // Reusing the entry lets the dialog compare this pointer with those from openPictures.
        auto it = adapters_.find(d);
        if (it != adapters_.end())
            return it->second.get();
        return adapters_.emplace(d, std::make_unique<DocumentPicture>(d, frame)).first->second.get();
    }

private:
    MathPicture* adapter(PicForm* d, const CCDFrame* frame,
                         std::map<PicForm*, std::unique_ptr<DocumentPicture>>& kept)
    {
        auto it = adapters_.find(d);
        // Moving the unique_ptr leaves the adapter itself in place, so pointers already given out
        // for this window stay valid.
        auto a = it != adapters_.end() ? std::move(it->second) : std::make_unique<DocumentPicture>(d, frame);
        MathPicture* p = a.get();
        kept.emplace(d, std::move(a));
        return p;
    }
    std::function<const CCDFrame*(PicForm*)> installed_;
    std::function<const CCDFrame*(PicForm*)> frameOf_;
    std::map<PicForm*, std::unique_ptr<DocumentPicture>> adapters_;
};

} // namespace

void installMathWindows(std::function<const CCDFrame*(PicForm*)> frameOf)
{
    installMathDialogs();
    auto windows = std::make_shared<MathWindows>(std::move(frameOf));
    mathWindowsLink() = {[windows] { return windows->openPictures(); },
                         [windows] { return windows->activePicture(); }};
}

void clearMathWindows()
{
    mathWindowsLink() = {};
}

void showMathDialog(QWidget* parent)
{
    showMath(parent);
}

} // namespace kov
