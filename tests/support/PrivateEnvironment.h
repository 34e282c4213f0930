#pragma once

namespace test_support {

// Settings go to a private folder (removed at exit) and the update check to a closed loopback
// port, so no test touches the user's files or the network. Call it before anything reads the
// environment; later calls change nothing.
void usePrivateEnvironment();

}  // namespace test_support
