// Whether the desktop can open an address at all. SDL hands it to xdg-open
// in a process of its own and reports success whether or not that program
// exists, so the window asks first and logs the address and the reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zamrosa {

// The program SDL opens addresses with on this desktop.
inline constexpr std::string_view kUrlOpener = "xdg-open";

// Why `url` cannot be opened when no folder of `search_path` (a PATH value)
// holds an executable `kUrlOpener`; none when one does.
std::optional<std::string> why_url_cannot_open(std::string_view url, std::string_view search_path);

}  // namespace zamrosa
