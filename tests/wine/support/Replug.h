#pragma once

// The adapter behind the test's COM port pulled and plugged back by replug-run, which
// does it outside Wine (the node ends, the prefix's mapping goes; a new node, mapped again).
namespace Replug {

bool Available(); // run under replug-run
bool Unplug();    // false when replug-run did not do it within 10 s
bool Plug();

} // namespace Replug
