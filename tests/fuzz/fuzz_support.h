// What the fuzz targets share: libFuzzer's entry point, a scratch folder of the process's own for
// the files a reader must open, and the check that stops a run on a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// libFuzzer calls this once for each input; it returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The bytes of an input as text.
std::string input_text(const std::uint8_t* data, std::size_t size);

// A path in a folder made for this process (removed when it exits), named `name`.
std::string scratch_path(const std::string& name);

// Writes `bytes` as the whole file at `path`, replacing what was there.
void write_scratch(const std::string& path, const std::string& bytes);

// Stops the run with a crash libFuzzer keeps (the input that caused it) when a promise of the
// code under test is broken; `what` says which, `detail` shows what was seen.
void require(bool promise, const char* what, const std::string& detail = "");

// True when every byte is printable ASCII: what a message may show on a terminal.
bool printable(const std::string& text);
// The same, tabs allowed: the settings reader echoes names and keys as the file has them, and a
// file it reads that far holds nothing else.
bool printable_or_tab(const std::string& text);
