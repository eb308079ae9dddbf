// The picture records, laid out at compile time from the committed pictures
// in the order of the wing-beat.
#include "display/frames/frame_records.h"

#include <algorithm>
#include <cstddef>

#include "display/frames/picture_files.h"  // generated: kPictureFiles

namespace display {
namespace {

// Length of the rest (4 bytes), "lt", zero (2 bytes), picture length (4 bytes).
constexpr std::size_t kRecordHead = 12;

constexpr std::size_t BlobSize() {
  std::size_t size = 0;
  for (const int file : kWingBeat) size += kRecordHead + kPictureFiles.at(file).size();
  return size;
}

struct Records {
  std::array<std::uint8_t, BlobSize()> blob{};
  std::array<std::int32_t, kWingBeat.size()> offsets{};
};

constexpr void PutLittleEndian32(std::uint8_t* at, std::size_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr Records Lay() {
  Records records;
  std::size_t at = 0;
  for (std::size_t frame = 0; frame < kWingBeat.size(); ++frame) {
    const std::span<const std::uint8_t> file = kPictureFiles.at(kWingBeat[frame]);
    records.offsets[frame] = static_cast<std::int32_t>(at);
    std::uint8_t* record = records.blob.data() + at;
    PutLittleEndian32(record, file.size() + 8);
    record[4] = 0x6C;  // 'l'
    record[5] = 0x74;  // 't'
    PutLittleEndian32(record + 8, file.size());
    std::copy(file.begin(), file.end(), record + kRecordHead);
    at += kRecordHead + file.size();
  }
  return records;
}

constexpr Records kRecords = Lay();

}  // namespace

constexpr std::span<const std::uint8_t> kPictureBlob{kRecords.blob};
constexpr std::array<std::int32_t, kWingBeat.size()> kFrameRecordOffsets = kRecords.offsets;

}  // namespace display
