# cmake -DFRAMES_DIR=... -DOUTPUT=... -P embed_frames.cmake
# Writes the committed pictures frame0.gif, frame1.gif, ... byte for byte as
# C++ arrays; frame_records.cpp lays them out as the wing-beat's records.
set(arrays "")
set(names "")
set(file_index 0)
while(EXISTS "${FRAMES_DIR}/frame${file_index}.gif")
  file(READ "${FRAMES_DIR}/frame${file_index}.gif" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "inline constexpr std::uint8_t kPictureFile${file_index}[] = {\n  ${bytes}};\n")
  string(APPEND names "kPictureFile${file_index},")
  math(EXPR file_index "${file_index} + 1")
endwhile()

file(WRITE "${OUTPUT}"
"// Generated from display/frames/frame*.gif; do not edit.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace display {
${arrays}
// By file number.
inline constexpr std::array<std::span<const std::uint8_t>, ${file_index}> kPictureFiles{${names}};
}  // namespace display
")
