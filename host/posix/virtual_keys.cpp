/*
 * Maps a keysym to a key code by arithmetic for four contiguous ranges, then by a linear search of
 * a table for the scattered keys, and falls back to the keycode when neither matches.
 */
#include "host/posix/virtual_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

namespace host::posix {
namespace {
// Keysyms may share a code, as both Shift keys do with 0x10, so the table cannot be read
// backwards. Each keysym stands here once, so the order of the entries does not matter.
constexpr std::pair<std::uint32_t, std::int16_t> kNamedKeys[] = {
    {XKB_KEY_BackSpace, 0x08},   {XKB_KEY_Tab, 0x09},         {XKB_KEY_Return, 0x0D},
    {XKB_KEY_KP_Enter, 0x0D},    {XKB_KEY_Shift_L, 0x10},     {XKB_KEY_Shift_R, 0x10},
    {XKB_KEY_Control_L, 0x11},   {XKB_KEY_Control_R, 0x11},   {XKB_KEY_Alt_L, 0x12},
    {XKB_KEY_Alt_R, 0x12},       {XKB_KEY_Pause, 0x13},       {XKB_KEY_Caps_Lock, 0x14},
    {XKB_KEY_Escape, 0x1B},      {XKB_KEY_space, 0x20},       {XKB_KEY_Prior, 0x21},
    {XKB_KEY_Next, 0x22},        {XKB_KEY_End, 0x23},         {XKB_KEY_Home, 0x24},
    {XKB_KEY_Left, 0x25},        {XKB_KEY_Up, 0x26},          {XKB_KEY_Right, 0x27},
    {XKB_KEY_Down, 0x28},        {XKB_KEY_Print, 0x2C},       {XKB_KEY_Insert, 0x2D},
    {XKB_KEY_Delete, 0x2E},      {XKB_KEY_Super_L, 0x5B},     {XKB_KEY_Super_R, 0x5C},
    {XKB_KEY_Menu, 0x5D},        {XKB_KEY_KP_Multiply, 0x6A}, {XKB_KEY_KP_Add, 0x6B},
    {XKB_KEY_KP_Subtract, 0x6D}, {XKB_KEY_KP_Decimal, 0x6E},  {XKB_KEY_KP_Divide, 0x6F},
    {XKB_KEY_Num_Lock, 0x90},    {XKB_KEY_Scroll_Lock, 0x91}, {XKB_KEY_semicolon, 0xBA},
    {XKB_KEY_equal, 0xBB},       {XKB_KEY_comma, 0xBC},       {XKB_KEY_minus, 0xBD},
};
}  // namespace

std::int16_t VirtualKeyCode(std::uint32_t keysym, unsigned int keycode) {
  // Only lowercase keysyms match: c gives 'A' + 2 = 'C', while a shifted capital would fall
  // through to the keycode.
  if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
    return static_cast<std::int16_t>('A' + (keysym - XKB_KEY_a));
  if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9)
    return static_cast<std::int16_t>('0' + (keysym - XKB_KEY_0));
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
    return static_cast<std::int16_t>(0x60 + (keysym - XKB_KEY_KP_0));
  // The function keys' keysyms run without gaps, so F5 gives 0x70 + 4 = 0x74.
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24)
    return static_cast<std::int16_t>(0x70 + (keysym - XKB_KEY_F1));
  for (const auto& [named, code] : kNamedKeys) {
    if (named == keysym) return code;
  }
  return static_cast<std::int16_t>(keycode);
}

}  // namespace host::posix
