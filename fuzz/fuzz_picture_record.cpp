// libFuzzer: a picture record as the scene carries it, read from the start of
// the input, and the picture it holds decoded. Each input must end in a
// picture or in the host's run-time error.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/host.h"
#include "host/picture_record.h"
#include "host/posix/gif_decoder.h"
#include "host/sim/sim_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  try {
    const auto input = std::span(data, size);
    const auto picture = host::ReadPictureRecord(input, 0);
    if (picture.data() < input.data() || picture.data() + picture.size() > input.data() + size)
      __builtin_trap();
    host::posix::DecodeGif(picture);
  } catch (const host::sim::Exited&) {
    // The run-time error: a bad record or picture, reported as it should be.
  }
  return 0;
}
