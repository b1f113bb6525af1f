#include "core/renderer.hpp"

#include <fstream>
#include <map>

#include <gtest/gtest.h>

namespace lm {
namespace {

struct Case {
  const char* name;
  std::map<std::string, std::string> env;
  bool render_node;
  std::vector<EnvironmentSetting> expected;
};

TEST(SoftwareRendering, SettingsFollowTheMachineAndTheUsersChoice) {
  const std::vector<EnvironmentSetting> cpu{{"GSK_RENDERER", "cairo"}, {"GDK_DEBUG", "gl-disable"}};
  const Case cases[] = {
      {"a GPU", {}, true, {}},
      {"no GPU", {}, false, cpu},
      {"a GPU the user turned off", {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, true, cpu},
      {"software turned off again", {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, true, {}},
      {"software set to false", {{"LIBGL_ALWAYS_SOFTWARE", "false"}}, true, {}},
      {"software set empty", {{"LIBGL_ALWAYS_SOFTWARE", ""}}, true, {}},
      {"the user's renderer", {{"GSK_RENDERER", "gl"}}, false, {}},
      {"the user's own debug flags", {{"GDK_DEBUG", "misc"}}, false, {{"GSK_RENDERER", "cairo"}}},
  };
  for (const Case& c : cases) {
    const auto read = [&c](std::string_view name) -> std::optional<std::string> {
      const auto it = c.env.find(std::string(name));
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(software_rendering_settings(read, c.render_node), c.expected) << c.name;
  }
}

TEST(SoftwareRendering, ARenderNodeIsWhatMarksAGpu) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "lm-renderer-dri";
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(has_render_node(dir)) << "no folder";
  std::filesystem::create_directories(dir);
  EXPECT_FALSE(has_render_node(dir)) << "empty folder";
  std::ofstream(dir / "card0").put('\n');
  EXPECT_FALSE(has_render_node(dir)) << "a display card alone";
  std::ofstream(dir / "renderD128").put('\n');
  EXPECT_TRUE(has_render_node(dir));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lm
