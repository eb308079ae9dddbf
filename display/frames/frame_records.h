// The frame pictures, embedded at build time as picture records in one blob,
// one record for each frame of the wing-beat, in its order.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/frames/wing_beat.h"

namespace display {

extern const std::span<const std::uint8_t> kPictureBlob;
// Of frame i's record in kPictureBlob.
extern const std::array<std::int32_t, kWingBeat.size()> kFrameRecordOffsets;

}  // namespace display
