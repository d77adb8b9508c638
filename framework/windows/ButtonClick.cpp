/*
 * Both pointer handlers go through one helper that sets the object's local scale and then fires
 * its animator's trigger; an object without an animator only changes size.
 */
#include "windows/ButtonClick.h"

#include "animation/Animator.h"
#include "core/SceneObject.h"

namespace Framework {

namespace {
void Press(Engine::Component& self, const Engine::Vector3& scale) {
    self.object().transform().SetLocalScale(scale);
    if (Engine::Animator* animator = self.GetComponent<Engine::Animator>()) animator->SetTrigger("Click");
}
}  // namespace

void ButtonClick::OnPointerDown(const Engine::PointerEvent&) {
    Press(*this, {0.95f, 0.95f, 1.0f});
}
void ButtonClick::OnPointerClick(const Engine::PointerEvent&) {
    Press(*this, {1.0f, 1.0f, 1.0f});
}

}  // namespace Framework
