/*
 * Maps an input layer result code to a fixed English text. A constant table pairs codes with
 * string literals, and a linear search returns the matching text or a default one. Nothing is
 * allocated or changed, so the lookup needs no set-up and no lock.
 */
#include "Inp/KInpDXErrorText.h"

#include "platform/input/InputResult.h"

namespace Karvo
{

namespace
{

namespace in = platform::input;

// One row of the table. It stays a plain aggregate of constants, which lets the whole table be
// constexpr.
struct ErrorText
{
    // Compared for exact equality; a code that merely belongs to the same family of failures does
    // not match.
    int32_t result;
    // Points to a string literal, which lives as long as the program, so callers may keep the
    // pointer and must not free it.
    const char* text;
};

// The texts are the system's own, byte for byte (trailing blanks included).
constexpr ErrorText kErrorTexts[] = {
    {in::kNoData, "Data is not yet available."},
    {in::kNotImplemented, "The function called is not supported at this time. This value is "
                          "equal to the E_NOTIMPL standard COM return value. "},
    {in::kNoInterface, "The specified interface is not supported by the object. This value is "
                       "equal to the E_NOINTERFACE standard COM return value. "},
    {in::kGenericFailure, "An undetermined error occurred inside the DirectInput subsystem. This "
                          "value is equal to the E_FAIL standard COM return value. "},
    {in::kNoAggregation, "This object does not support aggregation. "},
    {in::kDeviceNotRegistered,
     "The device or device instance is not registered with DirectInput. This value is equal to "
     "the REGDB_E_CLASSNOTREG standard COM return value. "},
    {in::kDeviceFull, "The device is full. "},
    {in::kMoreData, "Not all the requested information fitted into the buffer."},
    {in::kNotDownloaded, "The effect is not downloaded."},
    {in::kHasEffects,
     "The device cannot be reinitialized because there are still effects attached to it."},
    {in::kNotExclusivelyAcquired,
     "The operation cannot be performed unless the device is acquired in DISCL_EXCLUSIVE mode. "},
    {in::kIncompleteEffect,
     "The effect could not be downloaded because essential information is missing. For example, "
     "no axes have been associated with the effect, or no type-specific information has been "
     "supplied."},
    {in::kNotBuffered,
     "The device is not buffered. Set the DIPROP_BUFFERSIZE property to enable buffering."},
    {in::kEffectPlaying,
     "The parameters were updated in memory but were not downloaded to the device because the "
     "device does not support updating an effect while it is still playing. "},
    {in::kObjectNotFound, "The requested object does not exist. "},
    {in::kAccessDenied, "The device already has an event notification associated with it. This "
                        "value is equal to the E_ACCESSDENIED standard COM return value. "},
    {in::kNotAcquired, "The operation cannot be performed unless the device is acquired. "},
    {in::kOutOfMemory,
     "The DirectInput subsystem couldn't allocate sufficient memory to complete the call. This "
     "value is equal to the E_OUTOFMEMORY standard COM return value. "},
    {in::kNotInitialized, "This object has not been initialized.  "},
    {in::kInputLost, "Access to the input device has been lost. It must be reacquired. "},
    {in::kInvalidParameter,
     "An invalid parameter was passed to the returning function, or the object was not in a "
     "state that permitted the function to be called. This value is equal to the E_INVALIDARG "
     "standard COM return value. "},
    {in::kBadDriverVersion, "The object could not be created due to an incompatible driver "
                            "version or mismatched or incomplete driver components."},
    {in::kAcquired, "The operation cannot be performed while the device is acquired."},
    {in::kOldVersion, "The application requires a newer version of DirectInput. "},
    {in::kBetaVersion,
     "The application was written for an unsupported prerelease version of DirectInput."},
    {in::kAlreadyInitialized, "This object is already initialized"},
};

} // namespace

// Rows are tried from the top, so if two rows held the same code the upper one would win and the
// lower text would never be returned. The code is not tested for failure first: a success value
// goes through the same search.
const char* DirectInputErrorText(int32_t result)
{
    // The loop takes its bounds from the array, so a new text needs only a new row.
    for (const ErrorText& entry : kErrorTexts)
    {
        if (entry.result == result)
        {
            return entry.text;
        }
    }
    // Reached only after every row has been compared. Because of it the result is never null and
    // can go straight into a %s format.
    return "Unknown Direct Input Error.";
}

} // namespace Karvo
