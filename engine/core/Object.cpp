#include "core/Object.h"

namespace Engine {

namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : link_(std::make_shared<Object*>(this)), instanceId_(nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    *link_ = nullptr;
}

}  // namespace Engine
