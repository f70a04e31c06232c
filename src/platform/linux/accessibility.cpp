#include "platform/accessibility.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/command_output.h"
#include "platform/linux/atk_tree.h"
#include "platform/linux/session_bus.h"
#include "platform/program_search.h"

namespace zv::platform {

namespace {

// Whether the accessibility bus's launcher holds its name on the session bus. Asked of the bus
// itself, not through the launcher's own GetAddress, which would start it; by a short command,
// so that nothing is loaded into the program for a session without screen readers.
bool launcher_running(const std::function<bool()>& stop) {
    const std::string bus = session_bus_address();
    if (bus.empty())
        return false;
    std::optional<Command> ask;
    if (auto gdbus = find_program_on_path("gdbus")) {
        ask = Command{*gdbus,
                      {"call", "--address", bus, "--dest", "org.freedesktop.DBus", "--object-path",
                       "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
                       "org.a11y.Bus"},
                      {}};
    } else if (auto dbus_send = find_program_on_path("dbus-send")) {
        ask = Command{
            *dbus_send,
            {"--bus=" + bus, "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"},
            {}};
    }
    if (!ask)
        return false;
    const auto answer = run_for_output(*ask, std::chrono::seconds(5), stop, 256);
    return answer && answer.value().end == OutputEnd::Exited && answer.value().exit_code == 0 &&
           answer.value().standard_output.find("true") != std::string::npos;
}

// Whether the session has an accessibility bus, asked without starting one: the variable a
// launcher or a test sets, or the launcher's name on the session bus. NO_AT_BRIDGE=1 is GTK's own
// way to keep a program off the bus, and keeps this one off too.
bool accessibility_bus_present(const std::function<bool()>& stop) {
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off != nullptr && std::strcmp(off, "1") == 0)
        return false;
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address)
        return true;
    return launcher_running(stop);
}

}  // namespace

struct Accessibility::State {
    std::function<void()> wake;
    std::atomic<bool> active{false};
    std::atomic<bool> stopping{false};
    std::mutex lock;                 // guards the fields below
    std::optional<AccessTree> tree;  // not yet applied
    AccessTree published;            // the last one handed over
    std::vector<std::string> announcements;
    std::vector<AccessRequest> requests;
    std::thread thread;

    // The accessibility thread: finds the bus, starts the bridge, then serves until the end.
    void serve() {
        if (!accessibility_bus_present([this] { return stopping.load(); }))
            return;
        const Status started = start_atk_tree([this](AccessRequest request) {
            {
                const std::lock_guard<std::mutex> held(lock);
                requests.push_back(std::move(request));
            }
            wake();
        });
        if (!started)
            return;
        active = true;
        // The interface thread builds the tree from its next frame on.
        wake();
        run_atk_loop([this] { return !stopping.load(); },
                     [this] {
                         std::optional<AccessTree> now;
                         std::vector<std::string> said;
                         {
                             const std::lock_guard<std::mutex> held(lock);
                             now.swap(tree);
                             said.swap(announcements);
                         }
                         if (now)
                             apply_atk_tree(*now);
                         for (const std::string& text : said)
                             announce_atk(text);
                     });
        stop_atk_tree();
    }
};

Accessibility::Accessibility(std::function<void()> wake) : state_(std::make_unique<State>()) {
    state_->wake = std::move(wake);
    state_->thread = std::thread([state = state_.get()] { state->serve(); });
}

Accessibility::~Accessibility() {
    state_->stopping = true;
    if (state_->active)
        wake_atk_loop();
    state_->thread.join();
}

bool Accessibility::active() const {
    return state_->active;
}

void Accessibility::publish(const AccessTree& tree) {
    if (!state_->active)
        return;
    {
        const std::lock_guard<std::mutex> held(state_->lock);
        if (tree == state_->published)
            return;
        state_->published = tree;
        state_->tree = tree;
    }
    wake_atk_loop();
}

void Accessibility::announce(const std::string& text) {
    if (!state_->active)
        return;
    {
        const std::lock_guard<std::mutex> held(state_->lock);
        state_->announcements.push_back(text);
    }
    wake_atk_loop();
}

std::vector<AccessRequest> Accessibility::take_requests() {
    const std::lock_guard<std::mutex> held(state_->lock);
    return std::exchange(state_->requests, {});
}

}  // namespace zv::platform
