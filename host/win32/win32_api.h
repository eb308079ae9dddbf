// <windows.h> for the backend's files.
#pragma once

#include <windows.h>
// winuser.h's CreateWindow macro would rename Platform::CreateWindow in the
// files that see both.
#undef CreateWindow
