/*
 * Plays a script against a live scene: it feeds input, ticks frames and reports what the scene
 * then holds. Run takes the lines one by one, RunLine parses each and calls the step that StepOf
 * finds, and the steps move game time through Frames. A step reports trouble through Fail;
 * `failed_` and `quit_` are looked at before the next line is read or the next round of a repeat
 * starts. The two log commands share one position in the captured console, so a line passed by one
 * is not seen by the other. ListUi stands apart and needs no runner.
 */
#include "script/ScriptRunner.h"

#include <cmath>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "ads/AdvertisementModule.h"
#include "config/RacingGameConfigWriter.h"
#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "input/Input.h"
#include "log/Console.h"
#include "online/LeaderboardScreen.h"
#include "playerdata/PlayerDataStore.h"
#include "run/RacingCoreGame.h"
#include "script/ScriptParser.h"
#include "services/Services.h"
#include "store/KeyValueStore.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "ui/UIGeometry.h"
#include "windows/AnimatedWindow.h"

namespace Tools {

using Engine::SceneObject;

// Defined here so that the header needs no console type.
struct ScriptRunner::State {
    Engine::ConsoleCapture log;
    // An index, so it stays right while the log grows. expect-log moves it to the end whether or
    // not it found its line, until-log only when it succeeded.
    std::size_t checkedLines = 0;  // console lines already looked at by expect-log
};

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The active input field named `name`, in scene order.
Engine::InputField* FindActiveInput(Engine::Scene& scene, std::string_view name) {
    std::vector<Engine::InputField*> inputs;
    for (SceneObject* root : scene.Roots()) root->GetComponentsInChildren(inputs, false);
    for (Engine::InputField* input : inputs)
        if (input->object().name() == name && input->IsInteractable()) return input;
    return nullptr;
}

// The first object named `name` in scene order, active or not.
SceneObject* FindAnyNamed(SceneObject& object, std::string_view name) {
    // Depth first, the object before its children: a parent wins over a descendant of the same
    // name, and a whole branch is searched before the next sibling.
    if (object.name() == name) return &object;
    for (SceneObject* child : object.Children())
        if (SceneObject* found = FindAnyNamed(*child, name)) return found;
    return nullptr;
}

const Framework::AnimatedWindow* WindowOf(const SceneObject& object) {
    return object.GetComponentInParent<Framework::AnimatedWindow>(true);
}

}  // namespace

// The scene and both streams are kept as pointers, so they must outlive the runner.
ScriptRunner::ScriptRunner(Engine::Scene& scene, std::ostream& out, std::ostream& err, float frameTime)
    : scene_(&scene), out_(&out), err_(&err), frameTime_(frameTime), state_(std::make_unique<State>()) {}

// Defaulted here rather than in the header because unique_ptr needs the complete State to delete
// it.
ScriptRunner::~ScriptRunner() = default;

// The whole text is in memory before the first line runs, so a file that cannot be read leaves the
// scene untouched. The reason goes to `problem_`, not to the error stream.
int ScriptRunner::RunFile(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = ReadScriptFile(path, problem);
    if (!text) {
        problem_ = path + ": " + problem;
        return kUnreadable;
    }
    std::istringstream script(*text);
    return Run(script, path);
}

int ScriptRunner::Run(std::istream& script, const std::string& fileName) {
    fileName_ = fileName;
    // Only the line number starts afresh. `failed_` and `quit_` stay set, so a runner that has
    // failed or quit reads no line of a further script.
    lineNumber_ = 0;
    std::string line;
    // The flags are tested before getline, so nothing after the failing or quitting line is taken
    // from the stream.
    while (!failed_ && !quit_ && std::getline(script, line)) {
        ++lineNumber_;
        RunLine(line);
    }
    // A read error is no end of the script: what follows it never ran.
    if (script.bad()) {
        // bad() is not set by an ordinary end of input. This status takes precedence over a failed
        // line.
        problem_ = fileName + ": the script could not be read after line " + std::to_string(lineNumber_);
        return kUnreadable;
    }
    return failed_ ? 1 : 0;
}

// Only records and reports; the step itself still has to return. Commands inside a repeat are
// reported under the line of the repeat, as Run alone counts lines.
void ScriptRunner::Fail(const std::string& problem) {
    failed_ = true;
    *err_ << fileName_ << ":" << lineNumber_ << ": " << problem << "\n";
}

void ScriptRunner::Frames(long long count) {
    // Each tick gets the same frame time whatever the real time spent, and a count of 0 leaves the
    // scene as it is.
    for (long long i = 0; i < count; ++i) scene_->Tick(frameTime_);
}

// What each kind of line does: one step per command, in the order of ScriptLine::Kind.
const ScriptRunner::Step* ScriptRunner::StepOf(ScriptLine::Kind kind) {
    using Kind = ScriptLine::Kind;
    struct Entry {
        Kind kind;
        Step step;
    };
    // Static, because StepOf returns a pointer into it. A new command needs a Kind, a branch in
    // ParseScriptLine and an entry here; without the entry RunLine fails the line. Nothing has no
    // entry since RunLine returns before the lookup.
    static constexpr Entry kSteps[] = {
        {Kind::Frames, &ScriptRunner::TickFrames},
        {Kind::Swipe, &ScriptRunner::SwipeStep},
        {Kind::Key, &ScriptRunner::KeyStep},
        {Kind::Click, &ScriptRunner::ClickStep},
        {Kind::Tap, &ScriptRunner::TapStep},
        {Kind::Repeat, &ScriptRunner::RepeatStep},
        {Kind::UntilLog, &ScriptRunner::UntilLogStep},
        {Kind::Type, &ScriptRunner::TypeStep},
        {Kind::ExpectLog, &ScriptRunner::ExpectLogStep},
        {Kind::Print, &ScriptRunner::PrintStep},
        {Kind::Quit, &ScriptRunner::QuitStep},
        {Kind::Sync, &ScriptRunner::SyncStep},
    };
    for (const Entry& entry : kSteps)
        if (entry.kind == kind) return &entry.step;
    return nullptr;
}

bool ScriptRunner::RunLine(const std::string& raw) {
    std::string problem;
    const std::optional<ScriptLine> parsed = ParseScriptLine(raw, frameTime_, problem);
    if (!parsed) {
        Fail(problem);
        return false;
    }
    if (parsed->kind == ScriptLine::Kind::Nothing) return true;
    const Step* step = StepOf(parsed->kind);
    if (!step) {
        Fail("\"" + parsed->command + "\" has no step to run");
        return false;
    }
    // `step` points to a member pointer, hence the two stars. `failed_` is read after the call
    // because PrintStep returns true even when Print has failed.
    return (this->**step)(*parsed) && !failed_;
}

// Read from the services at each call, so it follows the current size: 1080 by 1920 gives (540,
// 960).
Engine::Vector2 ScriptRunner::ScreenCenter() const {
    return {static_cast<float>(scene_->services().ScreenWidth()) * 0.5f,
            static_cast<float>(scene_->services().ScreenHeight()) * 0.5f};
}

bool ScriptRunner::TickFrames(const ScriptLine& line) {
    Frames(line.frames);
    return true;
}

// A press at the middle of the screen and its release 200 pixels away in the next frame.
bool ScriptRunner::SwipeStep(const ScriptLine& line) {
    Engine::Vector2 delta(0.0f);
    if (line.argument == "up")
        delta = {0.0f, 200.0f};
    else if (line.argument == "down")
        delta = {0.0f, -200.0f};
    else if (line.argument == "left")
        delta = {-200.0f, 0.0f};
    else
        delta = {200.0f, 0.0f};  // right: the parser took no other word
    Engine::Input& input = scene_->input();
    const Engine::Vector2 center = ScreenCenter();
    // Press and release are parted by a tick, so the scene sees the pointer go down in one frame
    // and come up elsewhere in the next. "up" on a 1080 by 1920 screen goes from (540, 960) to
    // (540, 1160), as y grows upwards.
    input.PointerDown(center);
    Frames(1);
    input.PointerUp(center + delta);
    Frames(1);
    return true;
}

bool ScriptRunner::KeyStep(const ScriptLine& line) {
    Engine::Input& input = scene_->input();
    input.KeyDown(line.argument);
    // The key is down for this one tick. The release is sent after it, so the scene's next tick
    // comes with the next command that runs frames.
    Frames(1);
    input.KeyUp(line.argument);
    return true;
}

bool ScriptRunner::ClickStep(const ScriptLine& line) {
    // Finds the button by name and needs no pointer position, unlike tap. A failed click ticks no
    // frame; a successful one ticks once before the next line runs.
    if (!scene_->eventSystem().ClickButtonNamed(line.argument)) {
        Fail("no active button named \"" + line.argument + "\" to click");
        return false;
    }
    Frames(1);
    return true;
}

// A press in one frame and its release in the next where the named element is now, through the
// pointer and hit testing as a player's finger: whatever is on top takes it.
bool ScriptRunner::TapStep(const ScriptLine& line) {
    SceneObject* target = nullptr;
    // The first root holding the name wins. An empty name is kept out of the search, as it would
    // match an object without a name.
    for (SceneObject* root : scene_->Roots())
        if (!target && !line.argument.empty()) target = FindAnyNamed(*root, line.argument);
    if (!target) {
        Fail("no object named \"" + line.argument + "\" to tap");
        return false;
    }
    Engine::Input& input = scene_->input();
    // Worked out once: the release goes to the same point even if the element moved during the
    // frame between.
    const Engine::Vector2 at = Engine::ComputeFrame(*target).ScreenRect().center();
    input.PointerDown(at);
    Frames(1);
    input.PointerUp(at);
    Frames(1);
    return true;
}

// repeat N COMMAND [; COMMAND ...]: the commands N times in order.
bool ScriptRunner::RepeatStep(const ScriptLine& line) {
    // The body is cut at every ';' before any command is parsed, so a nested repeat takes just one
    // command: "repeat 2 repeat 3 frames 1; print score" ticks 6 frames and prints the score
    // twice. Blank parts are dropped.
    std::vector<std::string> commands;
    std::istringstream body(line.body);
    for (std::string part; std::getline(body, part, ';');)
        if (!Trim(part).empty()) commands.push_back(Trim(part));
    // With a count of 0 the commands are never parsed, so a mistake in them goes unreported.
    for (long long i = 0; i < line.frames && !failed_ && !quit_; ++i)
        for (const std::string& part : commands)
            if (!RunLine(part)) return false;
    return true;
}

// Frames until a console line starting with TEXT appears (at most a minute of game time).
bool ScriptRunner::UntilLogStep(const ScriptLine& line) {
    const std::string& text = line.argument;
    // Looks for the text as a prefix among the lines not yet passed. A line logged before this
    // command can therefore satisfy it without a single tick.
    const auto seen = [&] {
        const auto& lines = state_->log.Lines();
        for (std::size_t i = state_->checkedLines; i < lines.size(); ++i)
            if (lines[i].text.rfind(text, 0) == 0) return true;
        return false;
    };
    // 3600 frames at 1/60 s. Rounded, because the float nearest to 1/60 is slightly above it and
    // the quotient falls just short of 3600.
    const long long limit = std::llround(60.0 / frameTime_);
    long long frames = 0;
    while (!seen() && frames < limit) {
        Frames(1);
        ++frames;
    }
    // Asked again because the loop may have stopped at the limit, with the line appearing in the
    // very last frame.
    if (!seen()) {
        Fail("no console line starting with \"" + text + "\" within a minute");
        return false;
    }
    // Passes everything logged so far, including lines after the match, so a later expect-log
    // needs a newer line.
    state_->checkedLines = state_->log.Lines().size();
    return true;
}

// type FIELD TEXT: focus the input field, replace its text by typing and end the edit with enter.
bool ScriptRunner::TypeStep(const ScriptLine& line) {
    const std::string& argument = line.argument;
    // The field name ends at the first space and the rest is text: "type Name Ann Lee" puts "Ann
    // Lee" into Name. Without a space the text is empty and the field is just cleared.
    const auto split = argument.find(' ');
    const std::string field = argument.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : argument.substr(split + 1);
    Engine::InputField* target = field.empty() ? nullptr : FindActiveInput(*scene_, field);
    if (!target) {
        Fail("no active input field named \"" + field + "\" to type into");
        return false;
    }
    Engine::Input& input = scene_->input();
    // The order matters: the typed text goes to the input, not to the field, so the field is
    // focused first, then emptied, and enter follows the text. One tick then handles it all.
    scene_->eventSystem().ClickObject(target->object());
    target->SetTextWithoutNotify("");
    input.TypeText(text);  // typed text carries no control characters: enter is a key
    input.KeyDown("enter");
    Frames(1);
    input.KeyUp("enter");
    return true;
}

// Compares whole lines and looks only at what is already logged; it ticks no frame, so the script
// must run the frames that produce the line.
bool ScriptRunner::ExpectLogStep(const ScriptLine& line) {
    const auto& lines = state_->log.Lines();
    bool found = false;
    for (std::size_t i = state_->checkedLines; i < lines.size(); ++i) {
        if (lines[i].text == line.argument) {
            found = true;
            break;
        }
    }
    state_->checkedLines = lines.size();
    if (!found) {
        Fail("expected the console line \"" + line.argument + "\", which did not appear");
        return false;
    }
    return true;
}

bool ScriptRunner::PrintStep(const ScriptLine& line) {
    Print(line.argument);
    return true;
}

bool ScriptRunner::QuitStep(const ScriptLine&) {
    // Run then returns 0, as quitting is no failure.
    quit_ = true;
    return true;
}

// For sessions run alongside others: says so and waits for a line on standard input.
bool ScriptRunner::SyncStep(const ScriptLine&) {
    *out_ << "sync" << std::endl;
    // endl has flushed the word, which the other side must see before this process blocks. The
    // reply's content is ignored, and the end of standard input releases the wait as well. No game
    // time passes meanwhile.
    std::string reply;
    std::getline(std::cin, reply);
    return true;
}

void ScriptRunner::Print(const std::string& what) {
    // May be null; the values then fall back to 0, or to -1 for the step. Printing ticks no frame,
    // so several prints in a row describe the same moment.
    Racing::RacingCoreGame* game = scene_->FindComponent<Racing::RacingCoreGame>(true);
    std::ostream& out = *out_;
    if (what == "score") {
        out << "score: " << (game ? game->GetScore() : 0) << "\n";
    } else if (what == "coins") {
        out << "coins: " << (game ? game->GetCoinsEarnedInThisSession() : 0) << "\n";
    } else if (what == "window") {
        // Every open window, in scene order.
        std::vector<Framework::AnimatedWindow*> windows;
        for (SceneObject* root : scene_->Roots()) root->GetComponentsInChildren(windows, false);
        out << "window:";
        if (windows.empty()) out << " none";
        for (const Framework::AnimatedWindow* window : windows) out << " " << window->object().name();
        out << "\n";
    } else if (what == "step") {
        out << "step: " << (game ? game->Lanes().Step() : -1) << "\n";
    } else if (what == "lane") {
        out << "lane: " << (game ? game->Lanes().Lane() : 0) << "\n";
    } else if (what == "difficulty") {
        out << "difficulty: " << (game ? game->Road().DifficultyLevel() : 0) << "\n";
    } else if (what == "police-gap") {
        const SceneObject* police = game ? game->parts.policeVehicle.Get() : nullptr;
        // Signed, along x: police at 12 and the car at 20 give -8. A 0 also stands for no game or
        // no police car.
        const float gap = police ? police->transform().position().x - game->CarPosition().x : 0.0f;
        out << "police-gap: " << gap << "\n";
    } else if (what == "ad") {
        // Whether an ad covers the screen, and what the game does meanwhile.
        const auto* ads = scene_->FindComponent<Framework::AdvertisementModule>(true);
        out << "ad: " << (ads && ads->IsAdCoveringScreen() ? "covering" : "none") << ", time scale "
            << scene_->time().timeScale << ", sound " << (scene_->services().audioPaused ? "held" : "on")
            << "\n";
    } else if (what.rfind("labels", 0) == 0) {
        // The labels a player sees under the object named NAME: active, with text, in order.
        const std::string name = Trim(what.substr(std::string("labels").size()));
        SceneObject* root = nullptr;
        for (SceneObject* r : scene_->Roots())
            if (!root && !name.empty()) root = FindAnyNamed(*r, name);
        if (!root) {
            Fail("print labels needs the name of an object, got \"" + name + "\"");
            return;
        }
        std::vector<Engine::Text*> labels;
        root->GetComponentsInChildren(labels, false);
        out << "labels " << name << ":";
        int shown = 0;
        for (const Engine::Text* label : labels)
            if (label->IsActiveAndEnabled() && !label->text.empty())
                out << " [" << label->text << "]", ++shown;
        out << (shown == 0 ? " none\n" : "\n");
    } else if (what == "road") {
        // What is placed on the road: active sectors and traffic groups.
        const auto active = [](const SceneObject* parent) {
            // Counts direct children by their own active flag; a missing parent counts as 0.
            int count = 0;
            for (const SceneObject* child : parent ? parent->Children() : std::vector<SceneObject*>{})
                count += child->activeSelf() ? 1 : 0;
            return count;
        };
        out << "road: " << (game ? active(game->parts.spawnedSectors.Get()) : 0) << " sectors, "
            << (game ? active(game->parts.spawnedNPCVehicles.Get()) : 0) << " traffic groups\n";
    } else if (what == "leaderboard") {
        // The rows of the leaderboard table, as "position name score" separated by " | ".
        const auto* screen = scene_->FindComponent<Framework::LeaderboardScreen>(true);
        const SceneObject* content = screen ? screen->leaderboardContent.Get() : nullptr;
        out << "leaderboard:";
        int rows = 0;
        for (const SceneObject* row : content ? content->Children() : std::vector<SceneObject*>{}) {
            // Rows waiting to be destroyed are still among the children and would show up beside
            // their replacements.
            if (row->IsDestroyPending()) continue;
            // The separator goes before each row but the first, as in "leaderboard: 1 Ann 900 | 2
            // Bob 850".
            out << (rows++ ? " |" : "");
            for (int i = 0; i < 3 && i < row->ChildCount(); ++i)
                if (const auto* label = row->GetChild(i)->GetComponent<Engine::Text>())
                    out << " " << label->text;
        }
        if (rows == 0) out << " empty";
        out << "\n";
    } else if (what.rfind("config", 0) == 0) {
        // A value of the configuration in force, as its file would write it.
        const std::string key = Trim(what.substr(std::string("config").size()));
        const Framework::GameConfig* base = game ? Framework::ConfigOf(game->activeConfig) : nullptr;
        const Racing::GameConfig* racing = game ? game->TunedConfig() : nullptr;
        // Empty both for an unknown key and when there is no game or configuration, so these cases
        // share one failure.
        const std::string value = base && racing ? Racing::ConfigValueText(*base, *racing, key) : "";
        if (value.empty()) {
            Fail("print config needs a tunable configuration key, got \"" + key + "\"");
            return;
        }
        out << "config " << key << ": " << value << "\n";
    } else if (what.rfind("player-data", 0) == 0) {
        const std::string key = Trim(what.substr(std::string("player-data").size()));
        Engine::KeyValueStore* store = &Framework::PlayerDataStore::Of(*scene_).Store();
        if (key.empty()) {
            Fail("print player-data needs a key");
            return;
        }
        out << "player-data " << key << ": ";
        if (!store || !store->HasKey(key)) {
            out << "(absent)";
        } else if (const auto number = store->GetInt(key)) {
            out << *number;
        } else if (const auto text = store->GetString(key)) {
            out << *text;
        }
        out << "\n";
    } else {
        Fail(
            "print knows score, coins, window, step, lane, difficulty, police-gap, road, ad, labels NAME, "
            "leaderboard, "
            "player-data KEY, config KEY; got \"" +
            what + "\"");
    }
}

void ListUi(Engine::Scene& scene, std::ostream& out) {
    std::vector<Engine::Button*> buttons;
    // Inactive buttons are included, so windows that are closed at the moment are listed too.
    for (SceneObject* root : scene.Roots()) root->GetComponentsInChildren(buttons, true);
    for (const Engine::Button* button : buttons) {
        const Framework::AnimatedWindow* window = WindowOf(button->object());
        out << (window ? window->object().name() : std::string("-")) << "/" << button->object().name()
            << "\n";
    }
}

}  // namespace Tools
