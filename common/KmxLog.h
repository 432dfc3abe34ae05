// The driver's one log: the library's own path with the extension ".log". Any thread may write to it, nothing here
// throws, and a log that cannot be opened is simply absent.
//
// Nothing is scrubbed on the way in. Mask card numbers, tracks, PIN blocks and passwords where the value is known.
#pragma once

#include <string>
#include <string_view>

enum class TLogMode { Plain, Elapsed, DateTime };

void LogWrite(bool withDateTime, bool withElapsed, std::string_view text) noexcept;
// TLogMode::DateTime has the elapsed column too.
void LogWriteMode(std::string_view text, TLogMode mode = TLogMode::Elapsed) noexcept;

// The first line starts the log and unloading the library stops it: no file is opened under the loader lock.
void StartDriverLog(const std::string& fileName) noexcept;
void StopDriverLog() noexcept;
