#pragma once
// Layout of the packed asset blob shared by the packer and the host:
//   "LMASSET1" | u32 count | count x (u32 path_len, path, u64 offset, u64 size, u64 raw_size)
//   | brotli streams (offsets relative to the end of the index)
// Integers are little-endian. Paths begin with "/" and are sorted.
#include <cstdint>
#include <string_view>

namespace lm::asset_format {

inline constexpr std::string_view kMagic = "LMASSET1";

}  // namespace lm::asset_format
