#pragma once

#include "Sys/KSysFileException.h"

// Runs body and returns the cause of the KSysFileException it throws, deleting the exception;
// -1 when it throws none. osError, when given, receives the exception's OS error.
template <class Body> int CauseThrownBy(Body body, int* osError = nullptr)
{
    try
    {
        body();
    }
    catch (Karvo::KSysFileException* exception)
    {
        const int cause = exception->GetCause();
        if (osError != nullptr)
        {
            *osError = exception->GetOsError();
        }
        exception->Delete();
        return cause;
    }
    return -1;
}
