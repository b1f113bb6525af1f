#pragma once
// How the toolkit draws the window when the machine has no graphics processor. GTK's GL
// renderer then runs on Mesa's software rasteriser: at start it loads LLVM and compiles its
// shaders on the CPU (about half a second before the first frame) and holds tens of
// megabytes for it, only to copy pixels a plain CPU renderer draws directly. With a GPU
// the GL renderer stays: it is what draws the web view's layers without a copy.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lm {

using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;
using EnvironmentSetting = std::pair<std::string, std::string>;

// Whether the folder of direct-rendering devices holds a render node (renderD128, ...),
// which every GPU driver that Mesa or a vendor's GL uses provides.
bool has_render_node(const std::filesystem::path& dri_folder);

// The variables to set before the toolkit starts: none with a GPU or when the user chose a
// renderer; else GTK's CPU renderer and, unless GDK_DEBUG is the user's, GL left unloaded.
// LIBGL_ALWAYS_SOFTWARE (set and not "0" or "false") counts as no GPU.
std::vector<EnvironmentSetting> software_rendering_settings(const EnvironmentReader& env,
                                                            bool render_node);

}  // namespace lm
