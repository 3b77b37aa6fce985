// The program's frame: start-up, main loop, idle work and shutdown.
#pragma once

namespace meridox {

// Starts the editor on the given arguments (argv[0] is the program) and
// runs it to the end; returns the exit code.
int startProgram(int argc, char** argv);

// Every subsystem's state back to its start-up values, freeing what the
// last run held (tests start each editor fresh).
void resetEditorState();

// Start-up steps up to the first window: home directory, settings, window
// records, video, key strings, restore line, dispatcher.
void initialiseSubsystems();
void initialiseEditor();
void queueCommandLineFiles();
void runMainLoop();
void handleNextKey();
// One pass of the deferred work; false when it gave up for a waiting key.
bool runIdleSlices();

}  // namespace meridox
