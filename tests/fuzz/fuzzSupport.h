// What every libFuzzer target shares: a folder for the files an input
// becomes, a fresh editor started once, and the waits of the editor
// answered by keys the input chose (then Esc, so every box closes).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Starts the editor and makes the folder (from LLVMFuzzerInitialize).
void fuzzStart();
const std::string& fuzzFolder();
// Writes the bytes to a file in the folder; its full name.
std::string writeFuzzFile(std::string_view name, std::span<const uint8_t> bytes);
std::string writeFuzzFile(std::string_view name, std::string_view bytes);
// BIOS key bytes handed out at the editor's next waits, up to 16 at a time.
void fuzzReplies(std::string_view keys);
// A rule of the program that an input broke: the run stops there.
void fuzzCheck(bool holds, const char* rule);
