/*
 * Swallows mouse moves through an empty override, so the base dialog's handling does not run.
 */
#include "RightDlg.h"

KSYS_DEFINE_CLASS(RightDlg, Karvo::KGuiDialog)

void RightDlg::OnMouseMove(uint32_t, int32_t, int32_t) {}
