#include "platform/Links.h"

#include "platform/Log.h"

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace furrow {

namespace {

std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

// xdg-open hands the page to the browser and ends; collect the ones that did.
void reapChildren() {
    auto& pids = children();
    std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool spawnXdgOpen(const std::string& address) {
    reapChildren();
    if (!haveDisplay()) {
        logLine(LogLevel::warning, "No display to open " + address + " on");
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        logLine(LogLevel::error,
                "Cannot start xdg-open for " + address + ": " + std::strerror(error));
        return false;
    }
    children().push_back(pid);
    return true;
}

LinkOpener& opener() {
    static LinkOpener current = spawnXdgOpen;
    return current;
}

} // namespace

bool isOpenableAddress(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("https://"))
        rest = address.substr(8);
    else if (address.starts_with("file://"))
        rest = address.substr(7);
    else
        return false;
    if (rest.empty()) return false;
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openLink(const std::string& address) {
    if (!isOpenableAddress(address)) {
        logLine(LogLevel::warning,
                "Refused to open \"" + address + "\": only https:// and file:// pages are opened");
        return false;
    }
    return opener()(address);
}

void setLinkOpener(LinkOpener replacement) {
    opener() = replacement ? std::move(replacement) : LinkOpener(spawnXdgOpen);
}

} // namespace furrow
