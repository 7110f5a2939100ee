/*
 * Chooses which system family the sector-access code runs as, and answers the version query to
 * match that family. SystemFamily reads TARNWELL_SYSTEM_FAMILY on its first call and caches the
 * result. SetSystemFamily overrides that cache. ForgetSystemFamily clears both caches, so the
 * environment decides again. SystemFamilyChosen caches its own answer: whether a family was
 * picked, either by a test or by a non-empty variable.
 */
#include "platform/system_family.h"

#include <cstdlib>
#include <optional>

namespace tw::platform {

namespace {
std::optional<TSystemFamily> g_Family;
std::optional<bool> g_Chosen;
} // namespace

TSystemFamily ParseSystemFamily(const std::string& text) {
    if (text == "9x" || text == "98") {
        return TSystemFamily::sf98;
    }
    if (text == "95") {
        return TSystemFamily::sf95;
    }
    if (text == "95osr2") {
        return TSystemFamily::sf95OSR2;
    }
    if (text == "me") {
        return TSystemFamily::sfME;
    }
    // Any text not listed selects NT, including the empty string passed when the variable is
    // unset.
    return TSystemFamily::sfNT;
}

TSystemFamily SystemFamily() {
    if (!g_Family) {
        const char* env = std::getenv("TARNWELL_SYSTEM_FAMILY");
        g_Family = ParseSystemFamily(env ? env : "");
    }
    return *g_Family;
}

void SetSystemFamily(TSystemFamily family) {
    g_Family = family;
    g_Chosen = true;
}

void ForgetSystemFamily() {
    g_Family.reset();
    g_Chosen.reset();
}

bool SystemFamilyChosen() {
    if (!g_Chosen) {
        const char* env = std::getenv("TARNWELL_SYSTEM_FAMILY");
        // An empty value counts as not chosen, although SystemFamily still parses it, to NT.
        g_Chosen = env != nullptr && *env != '\0';
    }
    return *g_Chosen;
}

bool GetVersionExA(TOsVersionInfo& info) {
    info = TOsVersionInfo{};
    // The first query here reads the environment if no family is cached yet.
    switch (SystemFamily()) {
    case TSystemFamily::sfNT:
        info = {5, 1, 2600, VerPlatformWin32NT, "Service Pack 3"};
        break;
    case TSystemFamily::sf95:
        info = {4, 0, 950, VerPlatformWin32Windows, ""};
        break;
    case TSystemFamily::sf95OSR2:
        info = {4, 0, 1111, VerPlatformWin32Windows, " B "};
        break;
    case TSystemFamily::sf98:
        info = {4, 10, 2222, VerPlatformWin32Windows, " A "};
        break;
    case TSystemFamily::sfME:
        info = {4, 90, 3000, VerPlatformWin32Windows, " "};
        break;
    }
    // Always succeeds, because every family case fills all five fields.
    return true;
}

} // namespace tw::platform
