// write_record_seeds <dir>: writes the embedded picture records of the five
// distinct frames, one file each, as seeds for the record fuzzer.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/frames/frame_records.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_record_seeds <dir>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (int frame = 0; frame < 5; ++frame) {
    const auto begin = static_cast<std::size_t>(display::kFrameRecordOffsets[frame]);
    const auto end = static_cast<std::size_t>(display::kFrameRecordOffsets[frame + 1]);
    std::ofstream file(dir / ("record" + std::to_string(frame)), std::ios::binary);
    file.write(reinterpret_cast<const char*>(display::kPictureBlob + begin),
               static_cast<std::streamsize>(end - begin));
    if (!file.flush()) return 1;
  }
  return 0;
}
