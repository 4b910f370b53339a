/*
 * Sprindle: run-encoded 16-bit sprite rows drawn through a table of run operations.
 *
 * The one header shared by the library and the programs that load it. Callers bind the exports
 * by name at run time; the function pointer types below are what they bind them to.
 */
#ifndef SPRINDLE_SPRINDLE_H
#define SPRINDLE_SPRINDLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#if defined(SPRINDLE_BUILDING_LIBRARY)
#define SPRINDLE_EXPORT __attribute__((visibility("default")))
#else
#define SPRINDLE_EXPORT
#endif

    /* Table layout: index = group * SPRINDLE_OPS_PER_GROUP + operation. */
    enum
    {
        SPRINDLE_GROUP_COUNT = 8,
        SPRINDLE_OPS_PER_GROUP = 23,
        SPRINDLE_TABLE_SIZE = SPRINDLE_GROUP_COUNT * SPRINDLE_OPS_PER_GROUP
    };

    /* Groups: geometry in the high bits, pixel layout in the low bit. */
    enum
    {
        SPRINDLE_GROUP_NORMAL_555 = 0,
        SPRINDLE_GROUP_NORMAL_565 = 1,
        SPRINDLE_GROUP_MIRRORED_555 = 2,
        SPRINDLE_GROUP_MIRRORED_565 = 3,
        SPRINDLE_GROUP_HALF_555 = 4,
        SPRINDLE_GROUP_HALF_565 = 5,
        SPRINDLE_GROUP_HALF_MIRRORED_555 = 6,
        SPRINDLE_GROUP_HALF_MIRRORED_565 = 7
    };

    enum
    {
        SPRINDLE_OP_COPY = 0,
        SPRINDLE_OP_BLACK = 1,
        SPRINDLE_OP_BLEND_QUARTER = 2,
        SPRINDLE_OP_BLEND_HALF = 3,
        SPRINDLE_OP_BLEND_THREE_QUARTERS = 4,
        SPRINDLE_OP_SHADE_FIRST = 5, /* shade step k is operation 4 + k, k = 1 to 15 */
        SPRINDLE_OP_SHADE_LAST = 19,
        SPRINDLE_OP_DARKEN_THREE_QUARTERS = 20,
        SPRINDLE_OP_DARKEN_HALF = 21,
        SPRINDLE_OP_DARKEN_THREE_EIGHTHS = 22
    };

    /* Source and destination positions past a run, as a run operation hands them back. */
    typedef struct BlitterSpan
    {
        const uint8_t* src;
        uint8_t* dst;
    } BlitterSpan;

    /*
     * One literal run of count pixels, 0 to 127; a count of 0 changes nothing. src is the run's
     * first pixel (any byte address), dst the destination position (2-byte aligned; in the mirrored
     * groups just right of the first pixel to write). The half-size groups read the parity (0 or 1)
     * at *parity and store the new one there; the other groups ignore it. Returns the source
     * position past the run and the destination position past what was written.
     */
    typedef BlitterSpan (*RunOp)(const uint8_t* src, uint8_t* dst, int32_t count, int32_t* parity);

    /* The address of the constant table of SPRINDLE_TABLE_SIZE run operations. */
    typedef const RunOp* (*GetBlittersTableFn)(void);

    typedef void (*DecodeBlitFn)(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                 RunOp runOp);
    typedef void (*DecodeBlitClipFn)(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                     int32_t clipLeft, int32_t clipWidth, RunOp runOp);
    typedef void (*DecodeShearBlitFn)(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                      RunOp runOp, int32_t srcRowsPerRow, int32_t shear);
    typedef void (*DecodeShearBlitClipFn)(const uint8_t* src, uint8_t* dst, int32_t rows,
                                          int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                          RunOp runOp, int32_t srcRowsPerRow, int32_t shear);

    SPRINDLE_EXPORT const RunOp* GetBlittersTable(void);

    SPRINDLE_EXPORT void DecodeByteBlit16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                          int32_t pitch, RunOp runOp);
    SPRINDLE_EXPORT void DecodeByteBlitFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                              int32_t pitch, RunOp runOp);
    SPRINDLE_EXPORT void DecodeByteBlitScale16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                               int32_t pitch, RunOp runOp);
    SPRINDLE_EXPORT void DecodeByteBlitScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                                   int32_t pitch, RunOp runOp);
    SPRINDLE_EXPORT void DecodeByteBlitClip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                              int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                              RunOp runOp);
    SPRINDLE_EXPORT void DecodeByteBlitClipFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                                  int32_t pitch, int32_t clipLeft,
                                                  int32_t clipWidth, RunOp runOp);
    SPRINDLE_EXPORT void DecodeByteBlitClipScale16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                                   int32_t pitch, int32_t clipLeft,
                                                   int32_t clipWidth, RunOp runOp);
    SPRINDLE_EXPORT void DecodeByteBlitClipScaleFlip16(const uint8_t* src, uint8_t* dst,
                                                       int32_t rows, int32_t pitch,
                                                       int32_t clipLeft, int32_t clipWidth,
                                                       RunOp runOp);

    SPRINDLE_EXPORT void DecodeByteShearBlit16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                               int32_t pitch, RunOp runOp, int32_t srcRowsPerRow,
                                               int32_t shear);
    SPRINDLE_EXPORT void DecodeByteShearBlitFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                                   int32_t pitch, RunOp runOp,
                                                   int32_t srcRowsPerRow, int32_t shear);
    SPRINDLE_EXPORT void DecodeByteShearBlitScale16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                                    int32_t pitch, RunOp runOp,
                                                    int32_t srcRowsPerRow, int32_t shear);
    SPRINDLE_EXPORT void DecodeByteShearBlitScaleFlip16(const uint8_t* src, uint8_t* dst,
                                                        int32_t rows, int32_t pitch, RunOp runOp,
                                                        int32_t srcRowsPerRow, int32_t shear);
    SPRINDLE_EXPORT void DecodeByteShearBlitClip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                                   int32_t pitch, int32_t clipLeft,
                                                   int32_t clipWidth, RunOp runOp,
                                                   int32_t srcRowsPerRow, int32_t shear);
    SPRINDLE_EXPORT void DecodeByteShearBlitClipFlip16(const uint8_t* src, uint8_t* dst,
                                                       int32_t rows, int32_t pitch,
                                                       int32_t clipLeft, int32_t clipWidth,
                                                       RunOp runOp, int32_t srcRowsPerRow,
                                                       int32_t shear);
    SPRINDLE_EXPORT void DecodeByteShearBlitClipScale16(const uint8_t* src, uint8_t* dst,
                                                        int32_t rows, int32_t pitch,
                                                        int32_t clipLeft, int32_t clipWidth,
                                                        RunOp runOp, int32_t srcRowsPerRow,
                                                        int32_t shear);
    SPRINDLE_EXPORT void DecodeByteShearBlitClipScaleFlip16(const uint8_t* src, uint8_t* dst,
                                                            int32_t rows, int32_t pitch,
                                                            int32_t clipLeft, int32_t clipWidth,
                                                            RunOp runOp, int32_t srcRowsPerRow,
                                                            int32_t shear);

#ifdef __cplusplus
}
#endif

#endif
