#pragma once

#include "Sys/KSysClassRecord.h"

namespace Karvo
{

// What the application names to the engine: cleared by the KSysApp constructor, filled by the
// derived constructor before the program runs (the command line by the entry point).
struct KSysAppInfo
{
    // Null: no settings file, no log file.
    const char* settingsFileName = nullptr;
    const char* logFileName = nullptr;
    const char* commandLine = nullptr;
    // Null: KGfxFactory.
    const KSysClassRecord* factoryClass = nullptr;
    const KSysClassRecord* videoSystemClass = nullptr;
    // Null: no input, no sound.
    const KSysClassRecord* inputSystemClass = nullptr;
    const KSysClassRecord* soundSystemClass = nullptr;
    // Stored for the application, which makes its movies from it.
    const KSysClassRecord* movieClass = nullptr;

    void SetSettingsFileName(const char* name) { settingsFileName = name; }
    void SetLogFileName(const char* name) { logFileName = name; }
    void SetFactoryClass(const KSysClassRecord* record) { factoryClass = record; }
    void SetVideoSystemClass(const KSysClassRecord* record) { videoSystemClass = record; }
    void SetInputSystemClass(const KSysClassRecord* record) { inputSystemClass = record; }
    void SetSoundSystemClass(const KSysClassRecord* record) { soundSystemClass = record; }
    void SetMovieClass(const KSysClassRecord* record) { movieClass = record; }
};

} // namespace Karvo
