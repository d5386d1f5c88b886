#pragma once
// The open picture windows as the picture arithmetic dialog sees them, and the
// dialog itself.
#include <functional>

class QWidget;

namespace kov {

struct CCDFrame;
class PicForm;

// Installs the arithmetic dialogs and fills their window link from the main window's open
// windows; frameOf gives a window's frame, or null for a window the dialog
// does not offer (then the mathFrameSources of display/model/picture_views.h
// are asked).
void installMathWindows(std::function<const CCDFrame*(PicForm*)> frameOf);
void clearMathWindows();

// Shows the two-picture arithmetic dialog modally.
void showMathDialog(QWidget* parent);

} // namespace kov
