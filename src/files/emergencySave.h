// The answer to SIGHUP and SIGTERM.
#pragma once

namespace meridox {

// Every modified text written beside its file as NAME.SAV (else in the home
// directory, the configuration folder or a private temporary file; each
// place told on the error output).
void emergencySave();

}  // namespace meridox
