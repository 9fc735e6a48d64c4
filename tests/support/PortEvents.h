#pragma once

#include <functional>

class PosixComPort;

// The event loop the window runs around its port, for tests without one: while the port is
// open its descriptor is watched, and the port reads whenever it is readable. Runs until
// `done` says so or `timeoutMs` has passed; returns done's last answer (true without one).
bool RunPortEvents(PosixComPort &port, int timeoutMs, const std::function<bool()> &done = {});

// Asks `condition` every few milliseconds until it holds or `timeoutMs` has passed.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
