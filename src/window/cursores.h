// The pointer shape for each hit region. CURSOR_MAP keeps the names Tk
// offers on Windows; cursor_para gives what this platform's Tk can show
// with the same look.
#pragma once

#include "tk/interprete.h"
#include "window/region.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace morvane {

inline constexpr std::array<std::pair<Region, std::string_view>, 9> CURSOR_MAP{{
    {Region::nw, "size_nw_se"},
    {Region::se, "size_nw_se"},
    {Region::ne, "size_ne_sw"},
    {Region::sw, "size_ne_sw"},
    {Region::w, "size_we"},
    {Region::e, "size_we"},
    {Region::n, "size_ns"},
    {Region::s, "size_ns"},
    {Region::move, "fleur"},
}};

// The CURSOR_MAP name of a region ("fleur" for one the table lacks).
std::string_view nombre_de_cursor(Region r);

// The cursor descriptor to give a widget's -cursor for the region on this platform.
std::string cursor_para(tk::Interprete& tk, Region r);

// This platform's descriptor for a CURSOR_MAP name; one file per windowing system.
std::string cursor_de_plataforma(tk::Interprete& tk, std::string_view nombre);

}  // namespace morvane
