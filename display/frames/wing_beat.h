// The wing-beat, frame by frame: which of the committed pictures
// (display/frames/frame<N>.gif) each frame shows. The wings fold from spread
// flat (0) to closed (4) and open again through the same pictures, so eight
// frames come of five files. The embedded picture records follow this table,
// and Image3 has one element for each of its entries.
#pragma once

#include <array>

namespace display {

inline constexpr std::array<int, 8> kWingBeat{0, 1, 2, 3, 4, 3, 2, 1};

}  // namespace display
