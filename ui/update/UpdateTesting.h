#pragma once

#include <chrono>
#include <string>

// Hooks for tests of the update check; the product never calls them.
namespace zam::ui::update::testing {

// Lets the next check() run again as if in a fresh process. Call only while !inFlight().
void reset();

// True from the moment check() starts a request until its result, if any, has been posted
// to the main queue.
bool inFlight();

// Replaces the 15-second request time-out.
void setTimeout(std::chrono::milliseconds timeout);

// Replaces the built-in manifest URL (the one used when ZAM_UPDATE_URL is unset); an empty
// string restores it.
void setDefaultUrl(const std::string& url);

}  // namespace zam::ui::update::testing
