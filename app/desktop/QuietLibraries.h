#pragma once

namespace Desktop {

// Keeps the sound libraries' own messages off the terminal: OpenAL Soft's log level goes to 0
// (unless ALSOFT_LOGLEVEL is set) and ALSA's error handler drops its lines. Call before the
// sound device opens; a no-op with `verbose`.
void QuietLibraries(bool verbose);

}  // namespace Desktop
