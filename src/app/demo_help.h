#pragma once

namespace orv {

// "orvenna --help" or "orvenna /?": prints what the demo is, where its settings
// are and its keys on standard output and ends the program with status 0. The
// demo reads its settings before main(), so this is asked first, from the
// system's record of the arguments, and reads and changes nothing. Any other
// argument, or none, returns false and the demo starts as always.
bool showHelpIfAsked();

}  // namespace orv
