#include "core/Object.h"

#include <atomic>

namespace Engine {

namespace {
// Atomic, so that scenes on different threads never hand out one id twice.
std::atomic<std::uint64_t> nextInstanceId{1};
}  // namespace

Object::Object() : link_(std::make_shared<Object*>(this)), instanceId_(nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    *link_ = nullptr;
}

}  // namespace Engine
