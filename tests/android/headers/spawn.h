// Bionic's spawn.h, as far as the native code's guards are concerned: posix_spawn and
// posix_spawnp are declared from API 28 on only.
#pragma once
#include_next <spawn.h>
#if __ANDROID_API__ < 28
#pragma GCC poison posix_spawn posix_spawnp
#endif
