// The saver's own copy of the server's core keyboard map, for the keysym of
// a pressed key. Xlib's own lookups read the map from the server again, a
// round trip, at the first key after any change, and the key that ends the
// saver often comes right behind one: a server sends a change whenever a key
// comes from another keyboard than the last. While another client holds a
// server grab that round trip waits for the grab's end; this copy is read
// only when the caller chooses.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace host::x11 {

class KeyboardMap {
 public:
  // Reads the map from the server: a round trip, made before the event loop.
  void Load(Display* display);
  // Asks the server for the map again, without waiting for the answer: in
  // the loop, where the answer may not come until another client lets go
  // of the server.
  void Ask(Display* display);
  // Takes the answer to Ask once it has come; never waits.
  void Collect(Display* display);
  // As XLookupKeysym gives column 0 of the core map: the first keysym, in
  // lower case when it is the key's only one; NoSymbol for none.
  KeySym Unshifted(unsigned keycode) const;

 private:
  unsigned first_ = 0;  // the first keycode
  int per_keycode_ = 0;
  std::vector<KeySym> keysyms_;    // per_keycode_ for each keycode from first_
  std::optional<unsigned> asked_;  // the request's sequence number
};

}  // namespace host::x11
