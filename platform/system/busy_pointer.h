#pragma once

// The screen's mouse pointer for code below the window: the hourglass while a procedure works,
// the default pointer again when it ends. The program installs the window toolkit's pointer at
// start-up (platform/widgets/busy_cursor.h); without one (a service) nothing is shown. Tests
// install a recording backend (tests/support/recording_seams.h).
namespace pointer {

class Backend {
public:
    virtual ~Backend() = default;
    virtual void setBusy(bool busy) = 0;
};

// The hourglass (true) or the default pointer (false), through the installed backend.
void SetBusy(bool busy);

// Shows the hourglass for as long as it lives, also when the procedure leaves by an exception.
class BusyScope {
public:
    BusyScope() { SetBusy(true); }
    ~BusyScope() { SetBusy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// The backend that InstallBackend(nullptr) restores; it also replaces the current one unless
// another is installed. Does not take ownership.
void SetDefaultBackend(Backend *backend);
// Replaces the backend (nullptr restores the default); does not take ownership.
void InstallBackend(Backend *backend);

} // namespace pointer
