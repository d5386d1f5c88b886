#pragma once
// PositionedWindow and MainFrameInfo over real widgets: outer (frame) position
// and size, pixels × 15 = twips.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/place/form_position.h"

namespace kov {

class WidgetWindow : public PositionedWindow {
public:
    // A widget inside the main window is placed through its inner window frame.
    explicit WidgetWindow(QWidget* widget);
    std::string windowName() const override;
    int top() const override;
    int left() const override;
    int height() const override;
    int width() const override;
    bool setTop(int twips) override;
    bool setLeft(int twips) override;
    bool setHeight(int twips) override;
    bool setWidth(int twips) override;

private:
    bool movable() const;
    QPointer<QWidget> widget_;
    QPointer<QWidget> frame_; // what moves: the widget, or the inner window frame around it
};

class WidgetMainFrame : public MainFrameInfo {
public:
    WidgetMainFrame(QWidget* mainWindow, std::function<bool()> telescopeChecked)
        : main_(mainWindow), telescopeChecked_(std::move(telescopeChecked))
    {
    }
    int widthTwips() const override;
    int heightTwips() const override;
    bool telescopeMenuChecked() const override { return telescopeChecked_ && telescopeChecked_(); }

private:
    QPointer<QWidget> main_;
    std::function<bool()> telescopeChecked_;
};

// Stores the window's place (FormPosition mode 3) for its next opening; a
// maximised or minimised window keeps the place stored before.
void storeWindowPlace(QWidget* window);

// Brings a window to the front, through its inner window frame when it has one.
void bringToFront(QWidget* window);

// The least size a window's frame may take: its own minimum, and the minimum
// its contents give it (an inner window frame takes the one of the window in it).
QSize leastSize(const QWidget* frame);

// The program's one window of a kind, held in `slot`: an open one comes to the
// front and null is returned; otherwise a new one is made, put into the main
// window by `host` (shown on its own without one) and returned for its load.
template <class W> W* openSingleWindow(QPointer<W>& slot, const std::function<void(QWidget*)>& host)
{
    if (W* open = slot.data()) {
        bringToFront(open);
        return nullptr;
    }
    auto* w = new W;
    slot = w;
    if (host)
        host(w);
    else
        w->show();
    return w;
}

} // namespace kov
