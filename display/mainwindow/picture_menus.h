#pragma once
// The main window's menu items that act on picture windows (open, save, print,
// zoom, colour table, inversion), and its status panel 1 as the picture
// rendering's status text. Kept apart from the main window so that the main
// window does not depend on the picture display.
namespace kov {

class FrmMain;

// Gives the items their commands through the main window's services; call
// once the main window exists.
void connectPictureMenus(FrmMain& window);

} // namespace kov
