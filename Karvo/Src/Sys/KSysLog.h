#pragma once

namespace Karvo
{

class KSysFile;

// A sink receives every logged text, zero-terminated, under the log lock.
using KSysLogSink = void (*)(const char* text);

// Formats printf-style into a 512-byte buffer (a longer text is cut at 511 bytes, keeping its
// final line end) and sends it, as one unit, to the debugger output, the log file and every sink.
// Nothing is added: callers write their own area prefix and line end. May be called from any
// thread. A failing log file throws its KSysFileException to the caller; the log stays usable.
void KSysLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Registers a sink once; a second registration of the same function is ignored.
void KSysLogAddSink(KSysLogSink sink);
// Sets the log file (null: none). The log does not own it; clear it before deleting the file.
void KSysLogSetFile(KSysFile* file);

} // namespace Karvo
