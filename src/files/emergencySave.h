// The answer to SIGHUP and SIGTERM.
#pragma once

namespace meridox {

// Every modified text written beside its file as NAME.SAV.
void emergencySave();

}  // namespace meridox
