#pragma once

namespace tw::platform {
class TPrompter;
}

namespace tw::diskio {
class TReadAborts;
}

namespace tw::models {

class TOptions;
class TLog;

/// What a session lends to the code that works for it: the user's options, the log, where
/// questions go, and the count of Abort answers to read error boxes. Devices, drives and
/// long operations get it when they are made; the session owns what it refers to.
struct TSessionContext {
    const TOptions& Options;
    const TLog& Log;
    platform::TPrompter& Prompter;
    diskio::TReadAborts& ReadAborts;
};

} // namespace tw::models
