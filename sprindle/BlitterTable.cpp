/*
 * Hands C callers the compile-time table, indexed by group * SPRINDLE_OPS_PER_GROUP + operation.
 */
#include "BlitterTable.h"

extern "C" const RunOp* GetBlittersTable(void)
{
    return Sprindle::BlitterTable.data();
}
