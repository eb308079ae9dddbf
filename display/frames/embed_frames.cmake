# cmake -DFRAMES_DIR=... -DOUTPUT=... -P embed_frames.cmake
# Writes the eight picture records (length N+8, "lt", 0, N, the file) as C++.
function(le32 value out)
  math(EXPR b0 "${value} & 255")
  math(EXPR b1 "(${value} >> 8) & 255")
  math(EXPR b2 "(${value} >> 16) & 255")
  math(EXPR b3 "(${value} >> 24) & 255")
  set(${out} "${b0},${b1},${b2},${b3}," PARENT_SCOPE)
endfunction()

set(body "")
set(offsets "")
set(offset 0)
foreach(file_index 0 1 2 3 4 3 2 1)
  file(READ "${FRAMES_DIR}/frame${file_index}.gif" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR n "${hex_length} / 2")
  math(EXPR record_length "${n} + 8")
  le32(${record_length} length_bytes)
  le32(${n} n_bytes)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "  ${length_bytes}0x6C,0x74,0,0,${n_bytes}\n  ${bytes}\n")
  string(APPEND offsets "${offset},")
  math(EXPR offset "${offset} + 12 + ${n}")
endforeach()

file(WRITE "${OUTPUT}"
"// Generated from display/frames/*.gif; do not edit.
#include \"display/frames/frame_records.h\"

namespace display {
const std::uint8_t kPictureBlob[] = {
${body}};
const std::size_t kPictureBlobSize = sizeof kPictureBlob;
const std::int32_t kFrameRecordOffsets[8] = {${offsets}};
}  // namespace display
")
