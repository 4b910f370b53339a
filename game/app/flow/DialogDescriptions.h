#pragma once

// The dialogs of the program are built from its description file, which must hold every one.

namespace Karvo
{
class KGuiDialog;
} // namespace Karvo

// Builds the created dialog's controls from its description entry and answers what the dialog's
// OnInitDialog answers. An entry the descriptions do not hold leaves the program without a screen
// it needs: it is logged ("Could not find dialog description <name>") and ends the program with
// the fatal error that names the entry, as a missing description file does.
bool BuildDialogFromDescription(Karvo::KGuiDialog& dialog, const char* name);
