// The asset blob of this executable: the symbols come from the assembled assets.S.
#include <cstdint>
#include <span>

#include "lib/asset_table.hpp"

extern "C" const std::uint8_t lm_asset_blob_start[];
extern "C" const std::uint8_t lm_asset_blob_end[];

namespace lm {

std::span<const std::uint8_t> embedded_asset_blob() {
  return {lm_asset_blob_start, static_cast<std::size_t>(lm_asset_blob_end - lm_asset_blob_start)};
}

}  // namespace lm
