#include "script/ScriptRunner.h"

#include <cmath>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "core/Scene.h"
#include "log/Console.h"
#include "online/LeaderboardScreen.h"
#include "playerdata/PlayerDataStore.h"
#include "run/RacingCoreGame.h"
#include "script/ScriptParser.h"
#include "session/GameController.h"
#include "store/KeyValueStore.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "windows/VantorelWindow.h"

namespace Vantorel::Debug {

using Engine::SceneObject;

struct ScriptRunner::State {
    Engine::ConsoleCapture log;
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

const Common::VantorelWindow* WindowOf(const SceneObject& object) {
    return object.GetComponentInParent<Common::VantorelWindow>(true);
}

}  // namespace

ScriptRunner::ScriptRunner(Engine::Scene& scene, std::ostream& out, std::ostream& err, float frameTime)
    : scene_(&scene), out_(&out), err_(&err), frameTime_(frameTime), state_(std::make_unique<State>()) {}

ScriptRunner::~ScriptRunner() = default;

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
    lineNumber_ = 0;
    std::string line;
    while (!failed_ && !quit_ && std::getline(script, line)) {
        ++lineNumber_;
        RunLine(line);
    }
    // A read error is no end of the script: what follows it never ran.
    if (script.bad()) {
        problem_ = fileName + ": the script could not be read after line " + std::to_string(lineNumber_);
        return kUnreadable;
    }
    return failed_ ? 1 : 0;
}

void ScriptRunner::Fail(const std::string& problem) {
    failed_ = true;
    *err_ << fileName_ << ":" << lineNumber_ << ": " << problem << "\n";
}

void ScriptRunner::Frames(long long count) {
    for (long long i = 0; i < count; ++i) scene_->Tick(frameTime_);
}

bool ScriptRunner::RunLine(const std::string& raw) {
    std::string problem;
    const std::optional<ScriptLine> parsed = ParseScriptLine(raw, frameTime_, problem);
    if (!parsed) {
        Fail(problem);
        return false;
    }
    if (parsed->kind == ScriptLine::Kind::Nothing) return true;
    const std::string& command = parsed->command;
    const std::string& argument = parsed->argument;
    Engine::Input& input = scene_->input();
    const Engine::Vector2 center(static_cast<float>(scene_->services().ScreenWidth()) * 0.5f,
                                 static_cast<float>(scene_->services().ScreenHeight()) * 0.5f);
    if (parsed->kind == ScriptLine::Kind::Frames) {
        Frames(parsed->frames);
    } else if (command == "swipe") {
        Engine::Vector2 delta(0.0f);
        if (argument == "up")
            delta = {0.0f, 200.0f};
        else if (argument == "down")
            delta = {0.0f, -200.0f};
        else if (argument == "left")
            delta = {-200.0f, 0.0f};
        else
            delta = {200.0f, 0.0f};  // right: the parser took no other word
        input.PointerDown(center);
        Frames(1);
        input.PointerUp(center + delta);
        Frames(1);
    } else if (command == "key") {
        input.KeyDown(argument);
        Frames(1);
        input.KeyUp(argument);
    } else if (command == "click") {
        if (!scene_->eventSystem().ClickButtonNamed(argument)) {
            Fail("no active button named \"" + argument + "\" to click");
            return false;
        }
        Frames(1);
    } else if (command == "type") {
        // type FIELD TEXT: focus the input field, type the text and end the edit with enter.
        const auto split = argument.find(' ');
        const std::string field = argument.substr(0, split);
        const std::string text = split == std::string::npos ? std::string() : argument.substr(split + 1);
        Engine::InputField* target = field.empty() ? nullptr : FindActiveInput(*scene_, field);
        if (!target) {
            Fail("no active input field named \"" + field + "\" to type into");
            return false;
        }
        scene_->eventSystem().ClickObject(target->object());
        input.TypeText(text + "\n");
        Frames(1);
    } else if (command == "expect-log") {
        const auto& lines = state_->log.Lines();
        bool found = false;
        for (std::size_t i = state_->checkedLines; i < lines.size(); ++i) {
            if (lines[i].text == argument) {
                found = true;
                break;
            }
        }
        state_->checkedLines = lines.size();
        if (!found) {
            Fail("expected the console line \"" + argument + "\", which did not appear");
            return false;
        }
    } else if (command == "print") {
        Print(argument);
    } else if (command == "quit") {
        quit_ = true;
    } else if (command == "sync") {
        // For sessions run alongside others: says so and waits for a line on standard input.
        *out_ << "sync" << std::endl;
        std::string reply;
        std::getline(std::cin, reply);
    }
    return !failed_;
}

void ScriptRunner::Print(const std::string& what) {
    RacingPrototype::RacingCoreGame* game = scene_->FindComponent<RacingPrototype::RacingCoreGame>(true);
    std::ostream& out = *out_;
    if (what == "score") {
        out << "score: " << (game ? game->GetScore() : 0) << "\n";
    } else if (what == "coins") {
        out << "coins: " << (game ? game->GetCoinsEarnedInThisSession() : 0) << "\n";
    } else if (what == "window") {
        // Every open window, in scene order.
        std::vector<Common::VantorelWindow*> windows;
        for (SceneObject* root : scene_->Roots()) root->GetComponentsInChildren(windows, false);
        out << "window:";
        if (windows.empty()) out << " none";
        for (const Common::VantorelWindow* window : windows) out << " " << window->object().name();
        out << "\n";
    } else if (what == "step") {
        out << "step: " << (game ? game->currentSpeedIndex : -1) << "\n";
    } else if (what == "lane") {
        out << "lane: " << (game ? game->currentLane : 0) << "\n";
    } else if (what == "difficulty") {
        out << "difficulty: " << (game ? game->currentDifficultyIndex : 0) << "\n";
    } else if (what == "police-gap") {
        const SceneObject* police = game ? game->policeVehicle.Get() : nullptr;
        const float gap = police ? police->transform().position().x - game->CarPosition().x : 0.0f;
        out << "police-gap: " << gap << "\n";
    } else if (what == "leaderboard") {
        // The rows of the leaderboard table, as "position name score" separated by " | ".
        const auto* screen = scene_->FindComponent<Common::LeaderboardScreen>(true);
        const SceneObject* content = screen ? screen->leaderboardContent.Get() : nullptr;
        out << "leaderboard:";
        int rows = 0;
        for (const SceneObject* row : content ? content->Children() : std::vector<SceneObject*>{}) {
            if (row->IsDestroyPending()) continue;
            out << (rows++ ? " |" : "");
            for (int i = 0; i < 3 && i < row->ChildCount(); ++i)
                if (const auto* label = row->GetChild(i)->GetComponent<Engine::Text>())
                    out << " " << label->text;
        }
        if (rows == 0) out << " empty";
        out << "\n";
    } else if (what.rfind("player-data", 0) == 0) {
        const std::string key = Trim(what.substr(std::string("player-data").size()));
        Engine::KeyValueStore* store = Common::PlayerDataStore::Store();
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
            "print knows score, coins, window, step, lane, difficulty, police-gap, leaderboard, player-data "
            "KEY; got \"" +
            what + "\"");
    }
}

void ListUi(Engine::Scene& scene, std::ostream& out) {
    std::vector<Engine::Button*> buttons;
    for (SceneObject* root : scene.Roots()) root->GetComponentsInChildren(buttons, true);
    for (const Engine::Button* button : buttons) {
        const Common::VantorelWindow* window = WindowOf(button->object());
        out << (window ? window->object().name() : std::string("-")) << "/" << button->object().name()
            << "\n";
    }
}

}  // namespace Vantorel::Debug
