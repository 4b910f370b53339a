/*
 * Fills a dialog with child windows read from one named entry of a script shared by all dialogs.
 * CreateFromDescription finds the entry, passes each child in turn to ReadAttributes or
 * CreateControl, then stores the name and runs OnInitDialog. SetDescriptionScript must have been
 * called before, as without a script the build returns false.
 */
#include "Gui/KGuiDialog.h"

#include "Sys/KSysLog.h"
#include "Sys/KSysScript.h"

#include <strings.h>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiDialog, KGuiWindow)

namespace
{

KSysScript* g_descriptionScript = nullptr;

} // namespace

void KGuiDialog::SetDescriptionScript(KSysScript* script)
{
    g_descriptionScript = script;
}

KSysScript* KGuiDialog::GetDescriptionScript()
{
    return g_descriptionScript;
}

void KGuiDialog::CreateControl(const KSysScriptValue& entry)
{
    const KSysClassRecord* record = FindClass(entry.GetName());
    if (!record)
    {
        KSysLog("Tried to create unregistered Class.\n");
        return;
    }
    KSysObject* made = record->create ? record->create(2) : nullptr;
    if (!made)
    {
        return;
    }
    // A registered class need not be a window, so this test must come before the cast. An entry
    // that fails here or in Create is dropped and the later entries are still built.
    if (!made->IsKindOf(KSYS_CLASS(KGuiWindow)))
    {
        delete made;
        return;
    }
    auto* control = static_cast<KGuiWindow*>(made);
    if (!control->Create(0, 0, 0, 0, 0, 0, this, -1))
    {
        delete control;
        return;
    }
    control->ReadAttributes(entry);
}

bool KGuiDialog::CreateFromDescription(const char* name)
{
    const KSysScriptValue* description =
        g_descriptionScript ? g_descriptionScript->GetRoot().FindChild(name) : nullptr;
    if (!description)
    {
        return false;
    }
    for (int index = 0; index < description->GetChildCount(); ++index)
    {
        const KSysScriptValue* entry = description->GetChild(index);
        if (strcasecmp(entry->GetName(), "Attributes") == 0)
        {
            ReadAttributes(*entry);
        }
        else
        {
            CreateControl(*entry);
        }
    }
    m_descriptionName = name;
    return OnInitDialog();
}

bool KGuiDialog::OnInitDialog()
{
    return true;
}

} // namespace Karvo
