#pragma once
// The few names of OpenAL Soft's extensions that the sound player asks for, for the web build:
// Emscripten's OpenAL (on WebAudio) ships only al.h and alc.h. Its device offers neither
// extension, so the player takes its paths for a device without them (no output limiter, no
// device clock); these names only let the same source compile.
#include <AL/al.h>
#include <AL/alc.h>

#include <stdint.h>

#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#define ALC_DEVICE_CLOCK_SOFT 0x1600
typedef int64_t ALCint64SOFT;
typedef void (*LPALCGETINTEGER64VSOFT)(ALCdevice* device, ALCenum pname, ALsizei size, ALCint64SOFT* values);
