// The eight frame pictures, embedded at build time as picture records in one
// blob; frames 5, 6 and 7 are the files of frames 3, 2 and 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display {

extern const std::uint8_t kPictureBlob[];
extern const std::size_t kPictureBlobSize;
extern const std::int32_t kFrameRecordOffsets[8];  // of frame i's record in kPictureBlob

}  // namespace display
