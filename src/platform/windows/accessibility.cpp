#include "platform/accessibility.h"

namespace zv::platform {

// No UI Automation provider is served yet: the tree is never wanted.
struct Accessibility::State {};

Accessibility::Accessibility(std::function<void()>) {}
Accessibility::~Accessibility() = default;
bool Accessibility::active() const {
    return false;
}
void Accessibility::publish(const AccessTree&) {}
void Accessibility::announce(const std::string&) {}
std::vector<AccessRequest> Accessibility::take_requests() {
    return {};
}

}  // namespace zv::platform
