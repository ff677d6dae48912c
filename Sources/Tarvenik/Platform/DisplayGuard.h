#pragma once

// Qt's platform plugin ends the process with abort and several lines when the display it tries
// cannot be opened (a display that is gone, a stale Wayland socket, a platform that is not
// installed). While a DisplayGuard lives, around the making of the application object, that
// failure is said in one line instead, "PROGRAM: cannot open the display (SETTINGS): REASON;
// HINT", and the process ends with status 1. Qt's other messages of that time are held and
// passed on, in order, when the guard is released.


namespace tarvenik {

class DisplayGuard {
public:
    DisplayGuard(const char* program, const char* hint);
    ~DisplayGuard() { release(); }
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The application object exists: Qt's messages go where they went before.
    void release();

private:
    bool active_ = true;
};

} // namespace tarvenik
