// Must not compile: the formatter's arguments are checked against its format, as printf's are.

#include "Sys/KSysString.h"

void FormatsAWordAsANumber(Karvo::KSysString& text)
{
    text.Format("%d", "not a number");
}
