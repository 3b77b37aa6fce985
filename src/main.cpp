/*
 * Hands the command line to startProgram, whose result becomes the exit code.
 */
#include "command/startup.h"

int main(int argc, char** argv) { return meridox::startProgram(argc, argv); }
