#include "core/renderer.hpp"

#include <system_error>

namespace lm {

bool has_render_node(const std::filesystem::path& dri_folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dri_folder, ec);
  if (ec) return false;
  for (const auto& entry : it) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

namespace {

bool set_to_true(const std::optional<std::string>& value) {
  return value && !value->empty() && *value != "0" && *value != "false";
}

}  // namespace

std::vector<EnvironmentSetting> software_rendering_settings(const EnvironmentReader& env,
                                                            bool render_node) {
  const bool software = !render_node || set_to_true(env("LIBGL_ALWAYS_SOFTWARE"));
  if (!software || env("GSK_RENDERER")) return {};
  std::vector<EnvironmentSetting> out{{"GSK_RENDERER", "cairo"}};
  if (!env("GDK_DEBUG")) out.emplace_back("GDK_DEBUG", "gl-disable");
  return out;
}

}  // namespace lm
