#pragma once
#include <map>
#include <string>
#include <string_view>

#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Racing {

// Templates of the scene by name, so that data assets can name the templates they use
// (an avatar's visual, a configuration's special menu elements).
class TemplateRegistry {
public:
    void Add(const std::string& name, Engine::SceneObject& templateObject) {
        templates_[name] = templateObject;
    }
    Engine::SceneObject* Find(std::string_view name) const {
        const auto it = templates_.find(name);
        return it == templates_.end() ? nullptr : it->second.Get();
    }

private:
    std::map<std::string, Engine::Ref<Engine::SceneObject>, std::less<>> templates_;
};

}  // namespace Racing
