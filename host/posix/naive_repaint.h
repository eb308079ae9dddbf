// The benchmark's reference build repaints the whole window every tick, to
// show what drawing costs when it is not confined to what changed.
#pragma once

namespace host::posix {

#ifdef FLITTERPANE_NAIVE_REPAINT
inline constexpr bool kNaiveRepaint = true;
#else
inline constexpr bool kNaiveRepaint = false;
#endif

}  // namespace host::posix
