#include "lib/window_state.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace lm {
namespace {

class WindowStateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lm-ws-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(WindowStateFile, RoundTripsEveryField) {
  WindowStates states;
  states["main"] = {1000, 700, 10, -20, true, true, false, false};
  states["other \"quoted\""] = {900, 650, std::nullopt, std::nullopt, false, false, true, true};
  const auto file = dir_ / "sub" / std::string(kWindowStateFile);
  ASSERT_TRUE(write_window_states(file, states));
  EXPECT_EQ(read_window_states(file), states);
  // Nothing but the file itself is left in the folder: the temporary was renamed.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(WindowStateFile, MissingFileGivesNoState) {
  EXPECT_TRUE(read_window_states(dir_ / "absent.json").empty());
}

TEST_F(WindowStateFile, RewritingReplacesTheWholeFile) {
  const auto file = dir_ / std::string(kWindowStateFile);
  ASSERT_TRUE(write_window_states(
      file, {{"main", {1200, 800, std::nullopt, std::nullopt, false, true, true, false}}}));
  ASSERT_TRUE(write_window_states(
      file, {{"main", {801, 601, std::nullopt, std::nullopt, false, true, true, false}}}));
  EXPECT_EQ(read_window_states(file).at("main").width, 801);
}

TEST_F(WindowStateFile, AnUnwritableFolderIsAnErrorValue) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "file") << "x";
  auto r = write_window_states(dir_ / "file" / "state.json", {});
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error().empty());
}

struct CorruptCase {
  const char* name;
  const char* text;
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
class CorruptText : public ::testing::TestWithParam<CorruptCase> {};
TEST_P(CorruptText, GivesNoState) {
  EXPECT_TRUE(parse_window_states(GetParam().text).empty()) << GetParam().name;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptText,
    ::testing::Values(
        CorruptCase{"empty", ""}, CorruptCase{"garbage", "\x01\x02not json"},
        CorruptCase{"truncated", "{\"main\": {\"width\": 1000, \"hei"},
        CorruptCase{"array", "[1,2]"},
        CorruptCase{"trailing", "{\"main\": {\"width\": 1, \"height\": 1}} x"},
        CorruptCase{"string sizes", "{\"main\": {\"width\": \"1000\", \"height\": 700}}"},
        CorruptCase{"negative", "{\"main\": {\"width\": -5, \"height\": 700}}"},
        CorruptCase{"fraction", "{\"main\": {\"width\": 10.5, \"height\": 700}}"},
        CorruptCase{"huge", "{\"main\": {\"width\": 1e12, \"height\": 700}}"},
        CorruptCase{"deep",
                    "{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{"
                    "\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{}}}}}}}}}}}}}}}}}}}"}));

TEST(WindowStateParse, KeepsGoodWindowsAndDefaultsMissingFlags) {
  auto states = parse_window_states(
      R"({"main": {"width": 1100, "height": 750, "x": 5}, "bad": {"width": true}, "n": 3})");
  ASSERT_EQ(states.size(), 1u);
  const auto& s = states.at("main");
  EXPECT_EQ(s.width, 1100);
  EXPECT_EQ(s.height, 750);
  EXPECT_FALSE(s.x.has_value());  // a position needs both coordinates
  EXPECT_FALSE(s.maximized);
  EXPECT_TRUE(s.visible);
  EXPECT_TRUE(s.decorated);
  EXPECT_FALSE(s.fullscreen);
}

}  // namespace
}  // namespace lm
