#pragma once

#include "widgets/ThemeFont.h"

// The plug-in's fonts, all made from the typeface compiled into the module and shared by every
// instance and editor. Read only.
namespace morwendal::Fonts
{
inline constexpr ThemeFont base { ThemeFont::Size::base };     // the framework's default height, 14
inline constexpr ThemeFont bigger { ThemeFont::Size::bigger }; // point height 12
inline constexpr ThemeFont label { ThemeFont::Size::label };   // point height 10
inline constexpr ThemeFont toggle { ThemeFont::Size::toggle }; // point height 13
inline constexpr ThemeFont title { ThemeFont::Size::title };   // point height 13
inline constexpr ThemeFont group { ThemeFont::Size::group };   // point height 16
} // namespace morwendal::Fonts
