/*
 * Holds one process-wide application name, checked when it is set, and derives environment
 * variable names from it.
 */
#include "engine/core/AppName.h"

namespace engine {
namespace {

std::string& Name() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::string name;
    return name;
}

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool SetAppName(std::string_view name) {
    if (name.empty() || name.size() > 64 || !IsAsciiLetterOrDigit(name.front())) return false;
    for (char c : name)
        if (!IsAsciiLetterOrDigit(c) && c != '-' && c != '_') return false;
    Name().assign(name);
    return true;
}

const std::string& AppName() {
    return Name();
}

void ClearAppName() {
    Name().clear();
}

std::string AppEnvironmentVariable(std::string_view suffix) {
    const std::string& name = Name();
    if (name.empty()) return {};
    std::string variable;
    variable.reserve(name.size() + 1 + suffix.size());
    // Digits, capitals and '_' pass unchanged: "my-app2" with suffix "DIR" gives "MY_APP2_DIR".
    for (char c : name)
        variable += c == '-' ? '_' : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    variable += '_';
    variable += suffix;
    return variable;
}

}  // namespace engine
