// The last word after a fatal signal: every modified text written as
// NAME.SAV beside its file (NONAME.SAV in the home directory), else in the
// home directory, else under a private name in the temporary folder, each
// place told on the error output. Runs in the signal handler, so it uses
// only async-signal-safe calls: no allocation, the lines written as they
// lie in the line store.
#pragma once

namespace meridox {

void crashSave();

}  // namespace meridox
