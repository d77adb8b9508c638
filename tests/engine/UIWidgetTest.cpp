/*
 * Runs toggles, text fields and scroll views in a live scene and checks both their state and the
 * notifications they raise. The widgets are built first, scene.Begin() starts them, and input then
 * reaches them either through the pointer helpers or as events queued on scene.input() that the
 * next scene.Tick() applies. The form and scroll fixtures write callbacks to one journal, so a
 * comparison with an expected list checks their order and number as well as their content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/Input.h"
#include "support/UITestSupport.h"
#include "ui/EventSystem.h"
#include "ui/InputField.h"
#include "ui/RectMask.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

using namespace Engine;
using namespace UITest;

TEST(UIWidget, ClicksFlipAndNotify) {
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    // Positions count from the parent's lower left corner and name the box's centre. The toggle
    // covers 80..120 on both axes, so the check at {20, 20} inside it is centred on (100, 100),
    // where the clicks land.
    SceneObject& object = ImageBox(canvas, "Toggle", {100, 100}, {40, 40});
    Toggle& toggle = object.AddComponent<Toggle>();
    Image& check = ImageBox(object, "Check", {20, 20}, {20, 20}).AddComponent<Image>();
    toggle.graphic = &check;
    std::vector<bool> values;
    toggle.onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    scene.Begin();
    // Nothing has been clicked yet: starting the scene alone brings the graphic in line with the
    // off state.
    EXPECT_FALSE(check.enabled());

    Click(scene, {100, 100});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.enabled());
    Click(scene, {100, 100});
    EXPECT_EQ(values, (std::vector<bool>{true, false}));

    // The silent setter still updates the graphic but adds nothing to values. Because the toggle
    // is then already on, the next SetIsOn(true) is no change either, and only the final
    // SetIsOn(false) adds a third entry.
    toggle.SetIsOnWithoutNotify(true);
    toggle.SetIsOn(true);  // no change: no notification
    EXPECT_TRUE(check.enabled());
    toggle.SetIsOn(false);
    EXPECT_EQ(values, (std::vector<bool>{true, false, false}));

    // Turning interactable off blocks a pointer click and a direct call of Click() alike, so the
    // state stays off and the list stays at three.
    toggle.interactable = false;
    Click(scene, {100, 100});
    toggle.Click();
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(values.size(), 3u);
}

namespace {

// A name field with a label and a placeholder, and a submit button that reads the field.
struct FormScene {
    // Members are initialised in declaration order, so the scene has to stay first: the canvas is
    // made in it, and the boxes and components below are made from the canvas.
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    SceneObject& fieldObject = ImageBox(canvas, "Name", {200, 300}, {200, 40});
    InputField& field = fieldObject.AddComponent<InputField>();
    Text& label = Box(fieldObject, "Label", {100, 20}, {200, 40}).AddComponent<Text>();
    Text& hint = Box(fieldObject, "Hint", {100, 20}, {200, 40}).AddComponent<Text>();
    SceneObject& submit = ImageBox(canvas, "Submit", {500, 300}, {100, 40});
    std::vector<std::string> journal;

    // The centres of the two boxes, and a point outside both: the field covers 100..300 by
    // 280..320 and the button 450..550 by 280..320.
    const Vector2 onField{200, 300}, onSubmit{500, 300}, empty{700, 550};

    // The three listeners share one journal so that the order between field and button events can
    // be compared. They capture this, so a FormScene must not be moved or copied once built.
    FormScene() {
        field.textComponent = &label;
        field.placeholder = &hint;
        field.onValueChanged.AddListener([this](const std::string& t) { journal.push_back("changed:" + t); });
        field.onEndEdit.AddListener([this](const std::string& t) { journal.push_back("end:" + t); });
        submit.AddComponent<Button>().onClick.AddListener(
            [this] { journal.push_back("submit:" + field.text()); });
        scene.Begin();
    }
    // Text is only queued by TypeText; the frame that follows delivers it. A string typed in one
    // call raises one change, so "ab" gives "changed:ab" and no entry for "a".
    void Type(std::string_view text) {
        scene.input().TypeText(text);
        scene.Tick(0.02f);
    }
    // The key goes down and up before the one frame runs, so it is not still held when the next
    // frame starts.
    void Key(const char* key) {
        scene.input().KeyDown(key);
        scene.input().KeyUp(key);
        scene.Tick(0.02f);
    }
};

}  // namespace

TEST(UIWidget, TypingWhileFocusedAndEndingTheEdit) {
    FormScene s;
    s.Type("ignored");  // nothing focused yet
    EXPECT_TRUE(s.hint.enabled());
    Click(s.scene, s.onField);
    EXPECT_TRUE(s.field.IsFocused());

    s.Type("ab");
    // Backspace and a character in one frame apply in the order they came.
    s.scene.input().KeyDown("backspace");
    // From "ab" the backspace gives "a" and the character gives "ac", with a notification for
    // each. The opposite order would end at "ab" again.
    s.scene.input().TypeText("c");
    s.scene.Tick(0.02f);
    s.Type("\xC3\xA9");  // "é", two bytes, removed by one backspace
    s.Key("backspace");
    EXPECT_EQ(s.field.text(), "ac");
    EXPECT_EQ(s.label.text, "ac");
    EXPECT_FALSE(s.hint.enabled());

    // Enter ends the edit and drops the focus, so the "x" typed next must leave no entry after
    // "end:ac".
    s.Key("enter");
    EXPECT_FALSE(s.field.IsFocused());
    s.Type("x");
    const std::vector<std::string> expected = {"changed:ab",         "changed:a",  "changed:ac",
                                               "changed:ac\xC3\xA9", "changed:ac", "end:ac"};
    EXPECT_EQ(s.journal, expected);
}

// The press on the button has to end the edit before the click is delivered; a submit handler can
// then rely on the end-of-edit work being done.
TEST(UIWidget, PressingElsewhereEndsTheEditFirst) {
    FormScene s;
    Click(s.scene, s.onField);
    s.Type("Max");
    Click(s.scene, s.onSubmit);
    EXPECT_EQ(s.journal, (std::vector<std::string>{"changed:Max", "end:Max", "submit:Max"}));

    s.journal.clear();
    // Nothing is typed in this round, so the text is still "Max" and no change is recorded. A
    // second click that restarted the edit would add another "end:Max".
    Click(s.scene, s.onField);
    Click(s.scene, s.onField);  // clicking the focused field keeps the edit going
    Click(s.scene, s.empty);
    EXPECT_EQ(s.journal, (std::vector<std::string>{"end:Max"}));
    EXPECT_EQ(s.scene.eventSystem().FocusedInputField(), nullptr);

    // A field that goes away loses the focus without an end of edit.
    s.journal.clear();
    // Activating the object again does not bring the focus back, so the "z" reaches no field. The
    // empty journal rules out both an end of edit and a change.
    Click(s.scene, s.onField);
    s.fieldObject.SetActive(false);
    s.fieldObject.SetActive(true);
    s.Type("z");
    EXPECT_TRUE(s.journal.empty());
    EXPECT_FALSE(s.field.IsFocused());
}

TEST(UIWidget, LimitAndInteractable) {
    FormScene s;
    s.field.characterLimit = 3;
    // The limit cuts text set from code as well as typed text. "abcdef" becomes "abc" with one
    // notification, and the "d" typed into the full field raises none.
    s.field.SetText("abcdef");
    EXPECT_EQ(s.field.text(), "abc");
    Click(s.scene, s.onField);
    s.Type("d");
    EXPECT_EQ(s.field.text(), "abc");
    // Clearing silently still brings the placeholder back, although the field is focused at this
    // point.
    s.field.SetTextWithoutNotify("");
    EXPECT_EQ(s.journal, (std::vector<std::string>{"changed:abc"}));
    EXPECT_TRUE(s.hint.enabled());

    // The focus is dropped first; otherwise the last check could not tell a refused click from a
    // focus left over from before.
    Click(s.scene, s.empty);
    s.field.interactable = false;
    Click(s.scene, s.onField);
    EXPECT_FALSE(s.field.IsFocused());
}

namespace {

// A 200 x 200 vertical scroll view (300..500 by 200..400) whose content is 600 high, its top at
// the view's top, with a button near the top of the content.
struct ScrollScene {
    Scene scene;
    Canvas& canvas;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    CountedButton item;
    std::vector<std::string> journal;

    // The canvas size grows with the scale factor, so the layout stays 800 by 600 in canvas units
    // and a screen position is the canvas position times the factor.
    explicit ScrollScene(float scaleFactor = 1.0f, Vector2 contentSize = {0.0f, 600.0f})
        : canvas(MakeCanvas(scene, "Canvas", Vector2(800, 600) * scaleFactor, scaleFactor)) {
        SceneObject& view = ImageBox(canvas.object(), "View", {400, 300}, {200, 200});
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = &scene.CreateObject("Content", &view).AddComponent<RectTransform>();
        // The content stretches along the view's top edge and hangs from its own top centre. A
        // sizeDelta.x of 0 therefore means the view's width, and anchoredPosition.y is how far the
        // content has been moved up.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1.0f};
        content->sizeDelta = contentSize;
        scroll->content = content;
        // With the default height the content spans 300..500 by -200..400, so the item's centre is
        // at 300 + 100 = 400 and -200 + 550 = 350.
        SceneObject& itemObject =
            ImageBox(content->object(), "Item", {100, 550}, {100, 50});  // at (400, 350)
        AddCountedButton(itemObject, item);
        itemObject.AddComponent<PointerJournal>().journal = &journal;
        scene.Begin();
    }
};

}  // namespace

TEST(UIWidget, NormalizedPositionAndWheel) {
    ScrollScene s;
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 1.0f);  // the top is shown
    struct Case {
        float normalized;
        float contentY;
    };
    // The content can travel 600 - 200 = 400, and its offset is (1 - normalized) * 400: 0.25 gives
    // 300. A value below 0 is clamped, so -3 acts as 0 and gives 400.
    for (const Case c : {Case{0.0f, 400.0f}, Case{0.25f, 300.0f}, Case{1.0f, 0.0f}, Case{-3.0f, 400.0f}}) {
        s.scroll->SetVerticalNormalizedPosition(c.normalized);
        EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, c.contentY) << c.normalized;
    }
    s.scroll->SetNormalizedPosition({0.5f, 0.5f});
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.x, 0.0f);  // no horizontal room: stays

    s.scroll->SetVerticalNormalizedPosition(1.0f);
    s.scene.input().PointerMove({400, 300});
    s.scene.input().Scroll({0, -1});  // one notch down: the content moves up
    s.scene.Tick(0.02f);
    // One notch moves 20 units out of 400, so the position falls from 1 to 1 - 20 / 400 = 0.95.
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 20.0f);
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 0.95f);
    s.scene.input().Scroll({0, 3});  // up past the top: held at the top
    s.scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 0.0f);
    s.scene.input().PointerMove({700, 300});  // the wheel away from the view does nothing
    s.scene.input().Scroll({0, -1});
    s.scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 0.0f);
}

TEST(UIWidget, DraggingScrollsAndCancelsThePress) {
    struct Case {
        float scaleFactor;
        float contentY;  // after dragging 100 pixels up
    };
    // The pointer moves in screen pixels and the content in canvas units, so 100 pixels are 100
    // units at scale 1 but 50 at scale 2.
    for (const Case c : {Case{1.0f, 100.0f}, Case{2.0f, 50.0f}}) {
        ScrollScene s(c.scaleFactor);
        const float k = c.scaleFactor;
        Press(s.scene, Vector2(400, 350) * k);
        MoveHeld(s.scene, Vector2(400, 350) * k + Vector2(0, 5));  // within the drag threshold
        EXPECT_EQ(s.content->anchoredPosition.y, 0.0f);
        // The offset counts from the press, so the 5 pixels spent inside the threshold are not
        // lost. The sideways part of the move must have no effect.
        MoveHeld(s.scene, Vector2(420, 350) * k + Vector2(0, 100));
        EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, c.contentY) << "scale " << k;
        EXPECT_EQ(s.content->anchoredPosition.x, 0.0f);  // not a horizontal view
        EXPECT_TRUE(s.scene.eventSystem().IsDragging());
        MoveHeld(s.scene, Vector2(400, 5000));
        EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 400.0f);  // held at the bottom
        Release(s.scene, Vector2(400, 5000));
        // The item still gets its Up after the Down, but no click, because the press turned into a
        // drag.
        EXPECT_EQ(s.item.clicks, 0);
        EXPECT_EQ(s.journal, (std::vector<std::string>{"Item:Down", "Item:Up"}));
        EXPECT_FALSE(s.scene.eventSystem().IsDragging());
    }

    ScrollScene s;  // a press that does not travel still clicks
    Press(s.scene, {400, 350});
    MoveHeld(s.scene, {403, 352});
    Release(s.scene, {403, 352});
    EXPECT_EQ(s.item.clicks, 1);
}

TEST(UIWidget, SmallContentStaysByItsPivot) {
    ScrollScene s(1.0f, {0.0f, 100.0f});
    // Content of 100 in a view of 200 has no room to travel. The next frame undoes the offset, the
    // normalized position reads 0, and the wheel cannot move the content either.
    s.content->anchoredPosition.y = -30.0f;  // a gap at the top
    s.scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 0.0f);
    s.scroll->Scroll({0, -5});
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 0.0f);
}
