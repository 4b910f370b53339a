#pragma once

#include "Sys/KSysFileException.h"

#include <string>

// Runs body and returns the cause of the KSysFileException it throws, deleting the exception;
// -1 when it throws none. osError and fileName, when given, receive the exception's OS error and
// file name.
template <class Body>
int CauseThrownBy(Body body, int* osError = nullptr, std::string* fileName = nullptr)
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
        if (fileName != nullptr)
        {
            *fileName = exception->GetFileName().GetText();
        }
        exception->Delete();
        return cause;
    }
    return -1;
}
