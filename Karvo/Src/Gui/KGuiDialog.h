#pragma once

#include "Gui/KGuiWindow.h"
#include "Sys/KSysString.h"

namespace Karvo
{

class KSysScript;

// A screen of the user interface: a window whose controls are made from a named description of
// the process's description script. Subclasses fill and wire their controls in OnInitDialog.
class KGuiDialog : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiDialog)

public:
    KGuiDialog() = default;

    // Builds the controls of the description name (found without regard to case) as children of
    // this created dialog, in description order: their z-order and tab order. An entry named
    // "Attributes" holds the dialog's own keys; every other entry names a registered class. False,
    // without OnInitDialog, when the script holds no such description.
    virtual bool CreateFromDescription(const char* name);
    // Called last by the builder; true.
    virtual bool OnInitDialog();

    const KSysString& GetDescriptionName() const { return m_descriptionName; }

    // The script the builder reads; the application owns it.
    static void SetDescriptionScript(KSysScript* script);
    static KSysScript* GetDescriptionScript();

private:
    void CreateControl(const KSysScriptValue& entry);

    KSysString m_descriptionName;
};

} // namespace Karvo
