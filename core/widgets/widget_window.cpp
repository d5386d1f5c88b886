/*
 * Translates between stored window places in twips and the pixels of Qt widgets. Readings come
 * from the outer frame geometry, while the setters refuse to act on a minimised or maximised
 * window and never size one below leastSize. The widgets are held by guarded pointers, so once a
 * widget is destroyed readings give 0 and setters false. Storing a place goes through the same
 * wrapper, handed to FormPosition.
 */
#include "core/widgets/widget_window.h"

#include <QMdiSubWindow>

namespace kov {

namespace {
// Whole pixels only, the rest is dropped: at 15 twips to the pixel, 100 twips become 6.
int toPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

} // namespace

QSize leastSize(const QWidget* frame)
{
    // A widget without a layout can give a hint of -1 by -1; the last step raises that to 0.
    return frame->minimumSize().expandedTo(frame->minimumSizeHint()).expandedTo(QSize(0, 0));
}

WidgetWindow::WidgetWindow(QWidget* widget)
    // Inside the main window a window's place is that of its inner window frame.
    : widget_(widget),
      frame_(widget && qobject_cast<QMdiSubWindow*>(widget->parentWidget()) ? widget->parentWidget() : widget)
{
}

std::string WidgetWindow::windowName() const
{
    return widget_ ? widget_->objectName().toStdString() : std::string();
}

int WidgetWindow::top() const
{
    return frame_ ? frame_->frameGeometry().top() * kTwipsPerPixel : 0;
}

int WidgetWindow::left() const
{
    return frame_ ? frame_->frameGeometry().left() * kTwipsPerPixel : 0;
}

int WidgetWindow::height() const
{
    return frame_ ? frame_->frameGeometry().height() * kTwipsPerPixel : 0;
}

int WidgetWindow::width() const
{
    return frame_ ? frame_->frameGeometry().width() * kTwipsPerPixel : 0;
}

bool WidgetWindow::movable() const
{
    return frame_ && !frame_->isMinimized() && !frame_->isMaximized();
}

bool WidgetWindow::setTop(int twips)
{
    if (!movable())
        return false;
    // Only one coordinate changes; the other is read from the same outer geometry that move works
    // with.
    frame_->move(frame_->frameGeometry().left(), toPixels(twips));
    return true;
}

bool WidgetWindow::setLeft(int twips)
{
    if (!movable())
        return false;
    frame_->move(toPixels(twips), frame_->frameGeometry().top());
    return true;
}

bool WidgetWindow::setHeight(int twips)
{
    if (!movable())
        return false;
    // A stored size below what the window needs is raised to it, so that no
    // restored window shows its controls cut.
    const int frame = frame_->frameGeometry().height() - frame_->height();
    frame_->resize(frame_->width(), std::max(leastSize(frame_).height(), toPixels(twips) - frame));
    return true;
}

bool WidgetWindow::setWidth(int twips)
{
    if (!movable())
        return false;
    const int frame = frame_->frameGeometry().width() - frame_->width();
    frame_->resize(std::max(leastSize(frame_).width(), toPixels(twips) - frame), frame_->height());
    return true;
}

int WidgetMainFrame::widthTwips() const
{
    return main_ ? main_->frameGeometry().width() * kTwipsPerPixel : 0;
}

int WidgetMainFrame::heightTwips() const
{
    return main_ ? main_->frameGeometry().height() * kTwipsPerPixel : 0;
}

void storeWindowPlace(QWidget* window)
{
    WidgetWindow place(window);
    const QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    if (frame->isMaximized() || frame->isMinimized())
        return;
    FormPosition(place, 3);
}

void bringToFront(QWidget* window)
{
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    frame->raise();
    window->activateWindow();
}

} // namespace kov
