#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "core/Math.h"
#include "script/ScriptParser.h"

namespace Engine {
class Scene;
}

namespace Tools {

// Plays a scripted headless session on a built scene, one command per line:
//   frames N             tick N frames
//   wait SECONDS         tick that much game time
//   swipe up|down|left|right   a pointer gesture across the middle of the screen (two frames)
//   key NAME             press and release a key ("left", "escape", ...) in one frame
//   click NAME           click the active button whose scene object is named NAME (one frame)
//   tap NAME             press the pointer at the centre of the object named NAME (active or not)
//                        and release it there a frame later, through hit testing (two frames)
//   repeat N CMD[; CMD]  the commands N times
//   until-log TEXT       frames until a console line starting with TEXT appears (at most 60 s)
//   type FIELD TEXT      focus the active input field named FIELD, type TEXT in place of its text and
//                        press enter (one frame)
//   expect-log TEXT      fails unless that exact console line appeared since the previous expect-log
//   print WHAT           score, coins, window, step, lane, difficulty, police-gap, road, ad,
//                        labels NAME (the visible labels under an object), leaderboard,
//                        player-data KEY
//   quit                 ends the script
// Blank lines and lines starting with '#' are skipped. Printed values go to `out`, one per line
// as "WHAT: value". The first failure (an unmet expectation, an unknown command, a button that
// cannot be clicked) is written to `err` naming the file and line, and ends the run.
class ScriptRunner {
public:
    ScriptRunner(Engine::Scene& scene, std::ostream& out, std::ostream& err, float frameTime = 1.0f / 60.0f);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // The status of a script that could not be read at all (Problem() says why).
    static constexpr int kUnreadable = 2;

    // 0 when every line ran, 1 at the first failure, kUnreadable when the script could not be read
    // (a read error, or for RunFile a file that is no regular file or too large; see ScriptParser.h).
    int Run(std::istream& script, const std::string& fileName);
    int RunFile(const std::string& path);
    // Why the script could not be read, as "file: reason".
    const std::string& Problem() const { return problem_; }

private:
    struct State;
    // A command's step: false when it failed (Fail says why).
    using Step = bool (ScriptRunner::*)(const ScriptLine&);
    static const Step* StepOf(ScriptLine::Kind kind);
    bool RunLine(const std::string& line);
    bool TickFrames(const ScriptLine& line);
    bool SwipeStep(const ScriptLine& line);
    bool KeyStep(const ScriptLine& line);
    bool ClickStep(const ScriptLine& line);
    bool TapStep(const ScriptLine& line);
    bool RepeatStep(const ScriptLine& line);
    bool UntilLogStep(const ScriptLine& line);
    bool TypeStep(const ScriptLine& line);
    bool ExpectLogStep(const ScriptLine& line);
    bool PrintStep(const ScriptLine& line);
    bool QuitStep(const ScriptLine& line);
    bool SyncStep(const ScriptLine& line);
    Engine::Vector2 ScreenCenter() const;
    void Fail(const std::string& problem);
    void Print(const std::string& what);
    void Frames(long long count);

    Engine::Scene* scene_;
    std::ostream* out_;
    std::ostream* err_;
    float frameTime_;
    std::unique_ptr<State> state_;
    std::string fileName_;
    std::string problem_;
    int lineNumber_ = 0;
    bool failed_ = false;
    bool quit_ = false;
};

// `racer --list-ui`: every button of the scene, active or not, as "window/button" with the name
// of the window (the nearest window above it, or "-") and of the button's object, in scene order.
void ListUi(Engine::Scene& scene, std::ostream& out);

}  // namespace Tools
