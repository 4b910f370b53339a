/*
 * Looks the entry up before building, so that a missing script and a missing entry end in the same
 * log line and file-not-found error, and CreateFromDescription gets a name that exists.
 */
#include "app/flow/DialogDescriptions.h"

#include "Gui/KGuiDialog.h"
#include "Sys/KSysFileException.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScript.h"
#include "Sys/KSysScriptValue.h"

bool BuildDialogFromDescription(Karvo::KGuiDialog& dialog, const char* name)
{
    const Karvo::KSysScript* descriptions = Karvo::KGuiDialog::GetDescriptionScript();
    if (descriptions == nullptr || descriptions->GetRoot().FindChild(name) == nullptr)
    {
        Karvo::KSysLog("Could not find dialog description %s\r\n", name);
        Karvo::ThrowFileException(Karvo::KSysFileException::FileNotFound, -1, name);
    }
    return dialog.CreateFromDescription(name);
}
