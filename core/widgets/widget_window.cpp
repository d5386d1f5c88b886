#include "core/widgets/widget_window.h"

namespace kov {

namespace {
int toPixels(int twips)
{
    return twips / kTwipsPerPixel;
}
} // namespace

std::string WidgetWindow::windowName() const
{
    return widget_ ? widget_->objectName().toStdString() : std::string();
}

int WidgetWindow::top() const
{
    return widget_ ? widget_->frameGeometry().top() * kTwipsPerPixel : 0;
}

int WidgetWindow::left() const
{
    return widget_ ? widget_->frameGeometry().left() * kTwipsPerPixel : 0;
}

int WidgetWindow::height() const
{
    return widget_ ? widget_->frameGeometry().height() * kTwipsPerPixel : 0;
}

int WidgetWindow::width() const
{
    return widget_ ? widget_->frameGeometry().width() * kTwipsPerPixel : 0;
}

bool WidgetWindow::movable() const
{
    return widget_ && !widget_->isMinimized() && !widget_->isMaximized();
}

bool WidgetWindow::setTop(int twips)
{
    if (!movable())
        return false;
    widget_->move(widget_->frameGeometry().left(), toPixels(twips));
    return true;
}

bool WidgetWindow::setLeft(int twips)
{
    if (!movable())
        return false;
    widget_->move(toPixels(twips), widget_->frameGeometry().top());
    return true;
}

bool WidgetWindow::setHeight(int twips)
{
    if (!movable())
        return false;
    const int frame = widget_->frameGeometry().height() - widget_->height();
    widget_->resize(widget_->width(), std::max(0, toPixels(twips) - frame));
    return true;
}

bool WidgetWindow::setWidth(int twips)
{
    if (!movable())
        return false;
    const int frame = widget_->frameGeometry().width() - widget_->width();
    widget_->resize(std::max(0, toPixels(twips) - frame), widget_->height());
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

} // namespace kov
