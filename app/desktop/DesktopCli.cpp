/*
 * Ties command-line options to the fields of one DesktopOptions, so that parsing the command line
 * fills the struct RunDesktop later takes. Plain values are bound directly, while the window size
 * and quality go through callbacks that turn bad text into a parse error. Bindings and callbacks
 * hold references, so the struct must stay alive and in place until parsing is done.
 */
#include "desktop/DesktopCli.h"

#include <charconv>

namespace Desktop {

// Works on local copies and writes width and height only after every check, so a failed parse
// leaves the caller's values as they were.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [wEnd, wError] = std::from_chars(begin, begin + x, w);
    auto [hEnd, hError] = std::from_chars(begin + x + 1, end, h);
    // Each number must use up its whole side of the first x: "540x960px" stops at the p and "540x"
    // has no digits, so both fail.
    if (wError != std::errc() || hError != std::errc() || wEnd != begin + x || hEnd != end) return false;
    // from_chars accepts a minus sign, so the lower bound also turns away negative sizes.
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

void AddDesktopOptions(CLI::App& app, DesktopOptions& options) {
    app.add_option_function<std::string>(
           "--window",
           [&options](const std::string& text) {
               if (!ParseWindowSize(text, options.windowWidth, options.windowHeight))
                   throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, for example 540x960");
               // Makes Open ignore the remembered window state, even when the size typed equals
               // the default.
               options.windowSizeGiven = true;
           },
           "window size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->type_name("WxH");
    app.add_flag("--fullscreen", options.fullscreen, "start in full screen (F11 toggles)");
    app.add_flag(
        "--verbose", options.verbose,
        "echo every log line on the terminal (a windowed game writes them to racer.log in the data folder)");
    app.add_flag("--dev", options.dev,
                 "show the developer tools: the DBG and TUNE buttons and the frame rate");
    // The need for --frames is checked in RunDesktop, once all options are known.
    app.add_option("--screenshot", options.screenshotPath,
                   "run --frames frames, save the last as a PNG, exit")
        ->type_name("FILE");
    app.add_option("--record-sound", options.soundRecording,
                   "with --frames: the sound as a WAV file, one frame step of it per frame however fast "
                   "they draw (no audio device)")
        ->type_name("FILE");
    // At most a million frames (over four hours at 60 fps): a bound, not a wrap into a lifetime.
    app.add_option("--frames", options.frames, "frames to run before exiting (0: until the window closes)")
        ->check(CLI::Range(0, 1000000));
    app.add_option_function<std::string>(
           "--quality",
           [&options](const std::string& text) {
               options.quality = Drawing::ParseQuality(text);
               // An empty quality means automatic, so an unknown level has to stop the parse here.
               if (!options.quality) throw CLI::ValidationError("--quality", "expected low, medium or high");
           },
           "renderer quality: low, medium or high (default: chosen from the measured frame time)")
        ->type_name("LEVEL");
    app.add_option("--input-script", options.inputScript,
                   "scripted input: 'FRAME:click NAME; FRAME:swipe up|down|left|right; FRAME:key NAME'");
    // CLI11 throws when a name is added twice, so a program with its own --seed or --autopilot
    // must add it before this call.
    if (!app.get_option_no_throw("--seed"))
        app.add_option_function<std::uint64_t>(
            "--seed", [&options](std::uint64_t seed) { options.seed = seed; }, "seed of the random source");
    if (!app.get_option_no_throw("--autopilot"))
        app.add_flag("--autopilot", options.autopilot, "let the autopilot drive");
}

}  // namespace Desktop
