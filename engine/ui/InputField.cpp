/*
 * Keeps one line of UTF-8 text and mirrors it into two optional Text components. Typing enters
 * through ApplyTextInput and scripted text through the setters; both refresh the labels with
 * ShowText before any listener is told. The focus is stored in the EventSystem, so the field asks
 * there instead of keeping a flag.
 */
#include "ui/InputField.h"

#include "core/Scene.h"
#include "input/Input.h"
#include "ui/EventSystem.h"

namespace Engine {

namespace {

// UTF-8 continuation bytes look like 10xxxxxx; any other byte starts a code point.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts `s` after `limit` code points (0 = no limit), never inside a character.
void Truncate(std::string& s, int limit) {
    if (limit <= 0) return;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuationByte(s[i])) continue;
        // With limit 2, "aéb" takes 4 bytes: b starts at index 3 with two code points seen, so 3
        // bytes remain.
        if (seen == static_cast<std::size_t>(limit)) {
            s.resize(i);
            return;
        }
        ++seen;
    }
}

void RemoveLastCodePoint(std::string& s) {
    while (!s.empty() && IsContinuationByte(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace

void InputField::SetText(std::string text) {
    Truncate(text, characterLimit);
    // Compared after the cut, so excess characters alone raise no event.
    if (text == text_) return;
    SetTextWithoutNotify(std::move(text));
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Truncate(text, characterLimit);
    text_ = std::move(text);
    ShowText();
}

bool InputField::IsFocused() const {
    return IsActiveAndEnabled() && scene().eventSystem().FocusedInputField() == this;
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) scene().eventSystem().Focus(*this);
}

void InputField::OnDisable() {
    EventSystem& events = scene().eventSystem();
    // DropFocus and not Unfocus: onEndEdit is not raised.
    if (events.FocusedInputField() == this) events.DropFocus();
}

void InputField::ApplyTextInput(std::string_view stream) {
    Ref<InputField> self(this);
    std::size_t i = 0;
    while (i < stream.size()) {
        // A listener may have ended the edit, deactivated or destroyed the field.
        if (!self || !IsFocused() || !interactable) return;
        const char c = stream[i];
        if (c == Input::kEnter) {
            // The rest of the frame's stream is dropped.
            scene().eventSystem().Unfocus();
            return;
        }
        if (c == Input::kBackspace) {
            ++i;
            if (text_.empty()) continue;
            RemoveLastCodePoint(text_);
            Changed();
            continue;
        }
        // A run of typed characters up to the next edit key, appended while the limit allows.
        std::size_t end = i;
        while (end < stream.size() && stream[end] != Input::kEnter && stream[end] != Input::kBackspace) ++end;
        const std::size_t before = text_.size();
        text_.append(stream.substr(i, end - i));
        Truncate(text_, characterLimit);
        i = end;
        // A full field is cut back to its old size, so nothing is raised.
        if (text_.size() != before) Changed();
    }
}

void InputField::Changed() {
    ShowText();
    onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
    if (Text* label = textComponent.Get()) label->text = text_;
    if (Text* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

}  // namespace Engine
