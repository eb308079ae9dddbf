// write_record_seeds <dir>: writes the embedded picture records of the five
// distinct frames, one file each, as seeds for the record fuzzer.
// write_record_seeds --scene <dir>: writes the scene fuzzer's seed, the eight
// record offsets (16 bits each) followed by the whole picture blob.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/frames/frame_records.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

std::string Blob(std::size_t begin, std::size_t end) {
  return {reinterpret_cast<const char*>(display::kPictureBlob.data() + begin), end - begin};
}

}  // namespace

int main(int argc, char** argv) {
  const bool scene = argc == 3 && std::strcmp(argv[1], "--scene") == 0;
  if (argc != 2 && !scene) {
    std::fprintf(stderr, "usage: write_record_seeds [--scene] <dir>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  std::filesystem::create_directories(dir);
  if (scene) {
    std::string seed;
    for (std::int32_t offset : display::kFrameRecordOffsets) {
      seed.push_back(static_cast<char>(offset & 0xFF));
      seed.push_back(static_cast<char>(offset >> 8 & 0xFF));
    }
    return Write(dir / "real", seed + Blob(0, display::kPictureBlob.size())) ? 0 : 1;
  }
  for (int frame = 0; frame < 5; ++frame) {
    const auto begin = static_cast<std::size_t>(display::kFrameRecordOffsets[frame]);
    const auto end = static_cast<std::size_t>(display::kFrameRecordOffsets[frame + 1]);
    if (!Write(dir / ("record" + std::to_string(frame)), Blob(begin, end))) return 1;
  }
  return 0;
}
