// The picture record: length of the rest (N + 8), the tag "lt", two zero
// bytes, the picture length N, then the N bytes of the picture file. All
// numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

inline constexpr std::size_t kPictureRecordHeader = 12;

// The picture file of the record at `offset` in `blob`. Any record that does
// not fit the blob, or does not have the layout, is the run-time error.
std::span<const std::uint8_t> ReadPictureRecord(std::span<const std::uint8_t> blob,
                                                std::size_t offset);

}  // namespace host
