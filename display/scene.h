#pragma once

#include "host/scene_description.h"

namespace display {

// The fixed scene the host builds Form1 from: the window, then the controls in
// their stored order, with the eight embedded frame pictures.
const host::SceneDescription& Scene();

}  // namespace display
