/*
 * Describes one command, or a shell when the command is empty, in a ProgramRun and hands it to
 * executeProgram; only the shell gets the notice and the environment marker.
 */
#include "dos/runDosCommand.h"

#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/host.h"

namespace meridox {

std::string shellNotice() {
    std::string text;
    text += "Verfügbarer RAM-Speicher: "_cp;
    text += std::to_string(heapFreeBytes() / 1024);
    text += "KBytes (ungefähr)\r\n"_cp;
    text += "Mit \"exit\" zurück zum Programm...\r\n"_cp;
    return text;
}

int runDosCommand(std::string_view command) {
    const bool shell = command.empty();
    const std::string before = shell ? shellNotice() : std::string();
    ProgramRun run;
    run.command = command;
    run.before = before;
    run.pauseText = PressAnyKeyText;
    run.clearScreen = true;
    if (shell) run.environment.emplace_back(std::string(ShellMarkerVariable), "1");
    int exitCode = 0;
    // The program's own exit code is dropped; the caller sees executeProgram's result alone.
    return executeProgram(run, exitCode);
}

}  // namespace meridox
