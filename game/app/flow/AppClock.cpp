/*
 * Reads two millisecond clocks, of which only the application's stopwatch can be stopped.
 */
#include "AppClock.h"

#include "Sys/KSysApp.h"

#include "platform/system/SystemBackend.h"

uint32_t GetAppTime()
{
    Karvo::KSysApp* app = Karvo::KSysApp::GetApp();
    return app != nullptr ? app->GetStopwatch().GetElapsed() : 0;
}

uint32_t GetSystemTime()
{
    return platform::system::Backend().Milliseconds();
}
