#pragma once
// Installs the real platform services into the current Program: Qt dialogs,
// the system clock, the Qt event pump and timers, Escape tracking in the
// application's windows, the real process launcher and the lock-file
// single-instance check, and the Qt sound player. The program's entry calls it once, after the
// QApplication exists and before the first window loads.
namespace kov {

void installProductionServices();

} // namespace kov
