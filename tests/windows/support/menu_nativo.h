// The popup menus of the program under Wine. Tk on Windows posts native
// menus (window class "#32768") whose entries it draws itself; their
// places are read from the menu's own picture: the separator lines split it
// into groups of entries of equal height.
#pragma once

#include "support/sesion_wine.h"

#include <optional>
#include <string>
#include <vector>

namespace prueba::wine {

// The visible popup menus of morvane.exe, in the Z order (the newest first).
std::vector<Rect> menus_abiertos();

// The screen y of the middle of each entry of a menu posted at `m` whose
// entries are grouped as `grupos` says between its separators (a cover
// window's menu: {1, 2, 2, 2}; a submenu: {2}). Entries are counted as in
// Tk, separators included. Empty if the separators found do not match.
std::vector<int> medios_de_entradas(const Rect& m, const std::vector<int>& grupos);

// The same for a cover window's menu: ten entries, three of them separators.
inline std::vector<int> medios_menu_tapadora(const Rect& m) { return medios_de_entradas(m, {1, 2, 2, 2}); }

}  // namespace prueba::wine
