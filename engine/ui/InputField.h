#pragma once
#include <string>
#include <string_view>

#include "core/Ref.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/ValueEvent.h"

namespace Engine {

// A one-line text input. A click focuses it (while interactable); while focused it takes the
// frame's typed text: characters are appended, backspace removes the last character and enter
// ends the edit. Pressing the pointer anywhere else also ends the edit. Every change raises
// onValueChanged with the new text; the end of an edit raises onEndEdit. A field that becomes
// inactive or not interactable loses the focus without ending an edit.
class InputField : public ComponentOf<InputField, Selectable> {
public:
    ValueEvent<std::string> onValueChanged;
    ValueEvent<std::string> onEndEdit;
    int characterLimit = 0;   // in characters (code points); 0 = no limit
    Ref<Text> textComponent;  // shows the text, when set
    Ref<Text> placeholder;    // enabled while the text is empty, when set

    const std::string& text() const { return text_; }
    // Raises onValueChanged when the text changes. Both cut the text to characterLimit.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool IsFocused() const;

    void OnPointerClick(const PointerEvent&) override;
    void OnEnable() override { ShowText(); }
    void OnDisable() override;

    // Applies one frame's text stream (Input::TextInput) while focused; the event system calls it.
    void ApplyTextInput(std::string_view stream);

private:
    friend class EventSystem;
    void ShowText();
    void Changed();

    std::string text_;
};

}  // namespace Engine
