#pragma once
// The remembered geometry of each window, by label, in ".window-state.json" in the app's
// configuration folder. Read defensively (anything unreadable is no state), written
// atomically (temporary file, then rename) so a crash cannot leave half a file.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lm {

inline constexpr std::string_view kWindowStateFile = ".window-state.json";

struct WindowState {
  int width = 0;
  int height = 0;
  std::optional<int> x;  // only where the display server reports positions
  std::optional<int> y;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

using WindowStates = std::map<std::string, WindowState>;

// Windows whose record is malformed are left out; text that is not JSON gives no windows.
WindowStates parse_window_states(std::string_view text);
std::string serialize_window_states(const WindowStates& states);

WindowStates read_window_states(const std::filesystem::path& file);
Result<bool> write_window_states(const std::filesystem::path& file, const WindowStates& states);

}  // namespace lm
