#pragma once

// Result codes of the input layer. Their values are those the engine's error texts are keyed by,
// so a code travels unchanged from the layer into the engine's log lines and exceptions.

#include <cstdint>

namespace platform::input
{

using Result = int32_t;

constexpr Result Code(uint32_t value)
{
    return static_cast<Result>(value);
}

inline constexpr Result kOk = 0;
// Success with a remark: records were lost before this read, or the call changed nothing (an
// acquire of an acquired device).
inline constexpr Result kBufferOverflow = 1;
inline constexpr Result kNoEffect = 1;

inline constexpr Result kNoData = Code(0x8000000A);
inline constexpr Result kNotImplemented = Code(0x80004001);
inline constexpr Result kNoInterface = Code(0x80004002);
inline constexpr Result kGenericFailure = Code(0x80004005);
inline constexpr Result kNoAggregation = Code(0x80040110);
inline constexpr Result kDeviceNotRegistered = Code(0x80040154);
inline constexpr Result kDeviceFull = Code(0x80040201);
inline constexpr Result kMoreData = Code(0x80040202);
inline constexpr Result kNotDownloaded = Code(0x80040203);
inline constexpr Result kHasEffects = Code(0x80040204);
inline constexpr Result kNotExclusivelyAcquired = Code(0x80040205);
inline constexpr Result kIncompleteEffect = Code(0x80040206);
inline constexpr Result kNotBuffered = Code(0x80040207);
inline constexpr Result kEffectPlaying = Code(0x80040208);
inline constexpr Result kObjectNotFound = Code(0x80070002);
// Refused for another owner: a foreground device while the window lacks the focus, or a second
// event notification.
inline constexpr Result kAccessDenied = Code(0x80070005);
inline constexpr Result kNotAcquired = Code(0x8007000C);
inline constexpr Result kOutOfMemory = Code(0x8007000E);
inline constexpr Result kNotInitialized = Code(0x80070015);
inline constexpr Result kInputLost = Code(0x8007001E);
inline constexpr Result kInvalidParameter = Code(0x80070057);
inline constexpr Result kBadDriverVersion = Code(0x80070077);
inline constexpr Result kAcquired = Code(0x800700AA);
inline constexpr Result kOldVersion = Code(0x8007047E);
inline constexpr Result kBetaVersion = Code(0x80070481);
inline constexpr Result kAlreadyInitialized = Code(0x800704DF);

// Codes below 0 are failures; 0 and 1 are successes.
inline constexpr bool Failed(Result result)
{
    return result < 0;
}

} // namespace platform::input
