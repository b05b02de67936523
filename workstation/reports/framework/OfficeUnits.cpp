#include "workstation/reports/framework/OfficeUnits.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <optional>

namespace {

using TRole = std::optional<std::pair<QPalette::ColorGroup, QPalette::ColorRole>>;

// The system colours by their index, onto the palette roles that paint the same things.
TRole SystemColourRole(int index) {
    constexpr auto A = QPalette::Active;
    static const std::array<TRole, 31> roles = {{
        {{A, QPalette::Button}},          // scroll bar
        {{A, QPalette::Window}},          // desktop
        {{A, QPalette::Highlight}},       // active caption
        {{A, QPalette::Mid}},             // inactive caption
        {{A, QPalette::Window}},          // menu
        {{A, QPalette::Base}},            // window
        {{A, QPalette::Shadow}},          // window frame
        {{A, QPalette::WindowText}},      // menu text
        {{A, QPalette::Text}},            // window text
        {{A, QPalette::HighlightedText}}, // caption text
        {{A, QPalette::Window}},          // active border
        {{A, QPalette::Window}},          // inactive border
        {{A, QPalette::Dark}},            // application workspace
        {{A, QPalette::Highlight}},       // highlight
        {{A, QPalette::HighlightedText}}, // highlighted text
        {{A, QPalette::Button}},          // button face
        {{A, QPalette::Dark}},            // button shadow
        {{QPalette::Disabled, QPalette::Text}}, // grey text
        {{A, QPalette::ButtonText}},      // button text
        {{A, QPalette::WindowText}},      // inactive caption text
        {{A, QPalette::Light}},           // button highlight
        {{A, QPalette::Shadow}},          // 3-D dark shadow
        {{A, QPalette::Midlight}},        // 3-D light
        {{A, QPalette::ToolTipText}},     // tool tip text
        {{A, QPalette::ToolTipBase}},     // tool tip background
        std::nullopt,                     // unused
        {{A, QPalette::Link}},            // hot-tracked item
        {{A, QPalette::Highlight}},       // active caption gradient
        {{A, QPalette::Mid}},             // inactive caption gradient
        {{A, QPalette::Highlight}},       // highlighted menu item
        {{A, QPalette::Window}},          // menu bar
    }};
    return index >= 0 && index < int(roles.size()) ? roles[index] : std::nullopt;
}

} // namespace

quint32 ColorToOle(TColor color) {
    if (color & 0x80000000u) {
        const TRole role = SystemColourRole(int(color & 0xFF));
        // A colour the system does not know is black, as the system gives it.
        return role ? QGuiApplication::palette().color(role->first, role->second).rgb() & 0xFFFFFF : 0;
    }
    return ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
}

THorizontalAlign HorizontalFromCode(int code) {
    switch (code) {
    case 1: return THorizontalAlign::Left;
    case 2: return THorizontalAlign::Center;
    case 3: return THorizontalAlign::Right;
    default: return THorizontalAlign::Default;
    }
}

TVerticalAlign VerticalFromCode(int code) {
    switch (code) {
    case 1: return TVerticalAlign::Top;
    case 2: return TVerticalAlign::Center;
    case 3: return TVerticalAlign::Bottom;
    default: return TVerticalAlign::Default;
    }
}
