/*
 * Defines the numbers and the packing helpers with which windows and controls talk through
 * pointer-sized message parameters. A sender packs a pointer or a point into a parameter, and the
 * receiver unpacks it with the matching helper; nothing is checked on the way, so both sides must
 * agree on what a message carries. The numbers are unique only within their own group:
 * notification codes and control styles of different controls reuse the same values, so a code
 * means something only together with the kind of window it came from. There is no state here, only
 * constants and inline functions.
 */
#pragma once

// The GUI's vocabulary: message numbers, notification codes, style bits and window-position
// flags. They keep the values of the Win32 names they carry, so that control code reads like
// Win32 code; no operating-system window is involved.

#include <cstdint>

namespace Karvo
{

class KGuiWindow;

// Message parameters and results are pointer-sized: records and windows travel in them. Packed
// positions and codes use the low 32 bits.
using KGuiWParam = uintptr_t;
using KGuiLParam = intptr_t;
using KGuiResult = intptr_t;

// Carries the bare address: neither the type nor any ownership travels with it, so the object must
// outlive every use of the parameter, including the time a posted message waits in the queue.
template <class T> KGuiLParam KGuiToParam(T* pointer)
{
    return reinterpret_cast<KGuiLParam>(pointer);
}

// T cannot be deduced from the argument, so the caller names it, and it must be the type given to
// KGuiToParam. A zero parameter comes back as a null pointer.
template <class T> T* KGuiFromParam(intptr_t value)
{
    return reinterpret_cast<T*>(value);
}

// The result is not sign-extended. A packed x of -5 comes back as 65531, and the reader must
// narrow it to a signed 16-bit value to get -5 again.
inline uint32_t KGuiLowWord(uint64_t value)
{
    return static_cast<uint32_t>(value) & 0xFFFF;
}

// Cutting to 32 bits first drops the sign extension that a negative KGuiLParam has on 64-bit
// builds. The point (3, -2) is packed as 0xFFFE0003 and gives 0xFFFE here, however wide the
// parameter is.
inline uint32_t KGuiHighWord(uint64_t value)
{
    return static_cast<uint32_t>(value) >> 16;
}

// A parameter taken as the 32-bit signed index or value it carries.
inline int32_t KGuiInt(uint64_t value)
{
    // Gives the same answer whether the value was sign-extended or zero-extended on its way:
    // 0xFFFFFFFF and 0xFFFFFFFFFFFFFFFF both become -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// y in the high 16 bits, x in the low 16 bits.
inline KGuiLParam KGuiMakePoint(int32_t x, int32_t y)
{
    // The mask keeps a negative x from overwriting y: (-5, 10) becomes 0x000AFFFB. The shift is
    // done unsigned because y may be negative. Coordinates outside -32768 to 32767 lose their
    // upper bits.
    return static_cast<KGuiLParam>(static_cast<int32_t>((static_cast<uint32_t>(y) << 16) |
                                                        (static_cast<uint32_t>(x) & 0xFFFF)));
}

// Window messages.
inline constexpr uint32_t WM_CREATE = 0x0001;
// Not a dependable place for all cleanup: a deferred destruction sends it, while
// KGuiManager::DestroyWindowNow does not.
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_ENABLE = 0x000A;
inline constexpr uint32_t WM_CANCELMODE = 0x001F;
inline constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr uint32_t WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr uint32_t WM_NOTIFY = 0x004E;
inline constexpr uint32_t WM_NCCALCSIZE = 0x0083;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
// Each button has three consecutive numbers, down, up and double click, in the order left, right,
// middle. With the left button as 0, button n starts at 0x0201 + 3n, so the middle one starts at
// 0x0207.
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;

inline constexpr uint32_t MK_LBUTTON = 0x0001;

// Window styles the GUI core interprets.
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
// The set bit means disabled, so a style of 0 describes a window that is enabled but not visible.
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
// Belongs to the extended style word, read through GetExStyle. In the ordinary style the same bit
// is LBS_OWNERDRAWVARIABLE. Render uses it to choose between PaintTransparentWindow and
// PaintWindow.
inline constexpr uint32_t WS_EX_TRANSPARENT = 0x00000020;

// Window-position flags.
inline constexpr uint32_t SWP_NOSIZE = 0x0001;
// The NO flags switch parts of the change off, so flags of 0 ask for size, position and order
// together. SWP_NOSIZE | SWP_NOMOVE, which is 0x0003, leaves just the change of order.
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_NOREDRAW = 0x0008;
inline constexpr uint32_t SWP_FRAMECHANGED = 0x0020;
inline constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr uint32_t SWP_HIDEWINDOW = 0x0080;
inline constexpr uint32_t SWP_NOSENDCHANGING = 0x0400;

// The insert-after value that makes a window its parent's bottom-most child.
inline KGuiWindow* const kGuiInsertAtBottom = reinterpret_cast<KGuiWindow*>(uintptr_t{1});

// WM_NOTIFY codes every window sends its owner.
inline constexpr uint32_t kGuiNotifyClicked = 1;
// These codes are numbered apart from the button codes: a click is 1 here but BN_CLICKED is 0,
// although the two focus codes, 6 and 7, happen to agree with BN_SETFOCUS and BN_KILLFOCUS.
inline constexpr uint32_t kGuiNotifyChosen = 3;
inline constexpr uint32_t kGuiNotifySetFocus = 6;
inline constexpr uint32_t kGuiNotifyKillFocus = 7;

// Buttons.
inline constexpr uint32_t BM_CLICK = 0x00F5;
// The control styles in this header stay in the low 16 bits and the WS_ bits of the ordinary style
// in the high 16, so one style word holds both. The low bits mean different things per control:
// 0x0004 is ES_MULTILINE for an edit and kGuiComboDropDownList for a combo box.
inline constexpr uint32_t BS_NOTIFY = 0x4000;
// Zero is a real code, so a handler has to compare with it and cannot take zero to mean that there
// is no notification.
inline constexpr uint32_t BN_CLICKED = 0;
inline constexpr uint32_t BN_DOUBLECLICKED = 5;
inline constexpr uint32_t BN_SETFOCUS = 6;
inline constexpr uint32_t BN_KILLFOCUS = 7;

// Edit control.
inline constexpr uint32_t ES_MULTILINE = 0x0004;
inline constexpr uint32_t EM_GETMODIFY = 0x00B8;
inline constexpr uint32_t EM_SETMODIFY = 0x00B9;
inline constexpr uint32_t EM_GETLINE = 0x00C4;
inline constexpr uint32_t EM_LIMITTEXT = 0x00C5;
inline constexpr uint32_t EM_CANUNDO = 0x00C6;
inline constexpr uint32_t EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr uint32_t EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr uint32_t EM_SETREADONLY = 0x00CF;
inline constexpr uint32_t EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;
inline constexpr uint32_t EM_CHARFROMPOS = 0x00D7;
inline constexpr uint32_t EN_SETFOCUS = 0x0100;
inline constexpr uint32_t EN_KILLFOCUS = 0x0200;
inline constexpr uint32_t EN_CHANGE = 0x0300;
inline constexpr uint32_t EN_MAXTEXT = 0x0501;
// The engine's own code: Enter pressed in a single-line edit.
inline constexpr uint32_t kGuiEditEnter = 0x1000;

// List box.
inline constexpr uint32_t LBS_NOTIFY = 0x0001;
inline constexpr uint32_t LBS_SORT = 0x0002;
inline constexpr uint32_t LBS_MULTIPLESEL = 0x0008;
// Owner drawing has two separate bits, so a test for either kind needs the mask 0x0030.
inline constexpr uint32_t LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr uint32_t LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr uint32_t LBS_HASSTRINGS = 0x0040;
inline constexpr uint32_t LB_ADDSTRING = 0x0180;
inline constexpr uint32_t LB_INSERTSTRING = 0x0181;
inline constexpr uint32_t LB_DELETESTRING = 0x0182;
inline constexpr uint32_t LB_SELITEMRANGEEX = 0x0183;
inline constexpr uint32_t LB_RESETCONTENT = 0x0184;
inline constexpr uint32_t LB_SETSEL = 0x0185;
// An index of -1 stored in a KGuiWParam becomes a huge unsigned value; reading it through KGuiInt
// gives -1 back.
inline constexpr uint32_t LB_SETCURSEL = 0x0186;
inline constexpr uint32_t LB_GETSEL = 0x0187;
inline constexpr uint32_t LB_GETCURSEL = 0x0188;
inline constexpr uint32_t LB_GETTEXT = 0x0189;
inline constexpr uint32_t LB_GETTEXTLEN = 0x018A;
inline constexpr uint32_t LB_GETCOUNT = 0x018B;
inline constexpr uint32_t LB_SELECTSTRING = 0x018C;
inline constexpr uint32_t LB_DIR = 0x018D;
inline constexpr uint32_t LB_GETTOPINDEX = 0x018E;
inline constexpr uint32_t LB_FINDSTRING = 0x018F;
inline constexpr uint32_t LB_GETSELCOUNT = 0x0190;
inline constexpr uint32_t LB_GETSELITEMS = 0x0191;
inline constexpr uint32_t LB_ADDFILE = 0x0196;
inline constexpr uint32_t LB_SETTOPINDEX = 0x0197;
inline constexpr uint32_t LB_GETITEMRECT = 0x0198;
inline constexpr uint32_t LB_GETITEMDATA = 0x0199;
inline constexpr uint32_t LB_SETITEMDATA = 0x019A;
// Not the same message as LB_SELITEMRANGEEX, 0x0183, despite the similar name.
inline constexpr uint32_t LB_SELITEMRANGE = 0x019B;
inline constexpr uint32_t LB_SETANCHORINDEX = 0x019C;
inline constexpr uint32_t LB_GETANCHORINDEX = 0x019D;
inline constexpr uint32_t LB_SETCARETINDEX = 0x019E;
inline constexpr uint32_t LB_GETCARETINDEX = 0x019F;
inline constexpr uint32_t LB_SETITEMHEIGHT = 0x01A0;
inline constexpr uint32_t LB_GETITEMHEIGHT = 0x01A1;
inline constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr uint32_t LB_INITSTORAGE = 0x01A8;
inline constexpr uint32_t LB_ITEMFROMPOINT = 0x01A9;
inline constexpr uint32_t LBN_SELCHANGE = 1;
inline constexpr uint32_t LBN_DBLCLK = 2;
// The focus codes differ between controls: 4 means focus gained from a list box but focus lost
// (CBN_KILLFOCUS) from a combo box. Code that handles both must first know the sender.
inline constexpr uint32_t LBN_SETFOCUS = 4;
inline constexpr uint32_t LBN_KILLFOCUS = 5;
// The engine's own code: Enter pressed in a list box.
inline constexpr uint32_t kGuiListBoxEnter = 6;

// Combo box.
inline constexpr uint32_t kGuiComboDoubleClickNotify = 0x0001; // style: pass list double clicks on
inline constexpr uint32_t kGuiComboDropDownList = 0x0004;      // style: read-only edit, drop-down
inline constexpr uint32_t CB_LIMITTEXT = 0x0141;
// The combo messages do not run parallel to the list box ones: FINDSTRING lies 0x0F above
// ADDSTRING for a list box but 0x09 above it for a combo box. Passing a message on to a list box
// therefore takes a mapping by name, not a fixed offset.
inline constexpr uint32_t CB_ADDSTRING = 0x0143;
inline constexpr uint32_t CB_DELETESTRING = 0x0144;
inline constexpr uint32_t CB_DIR = 0x0145;
inline constexpr uint32_t CB_GETCOUNT = 0x0146;
inline constexpr uint32_t CB_GETCURSEL = 0x0147;
inline constexpr uint32_t CB_GETLBTEXT = 0x0148;
inline constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
inline constexpr uint32_t CB_INSERTSTRING = 0x014A;
inline constexpr uint32_t CB_RESETCONTENT = 0x014B;
inline constexpr uint32_t CB_FINDSTRING = 0x014C;
inline constexpr uint32_t CB_SELECTSTRING = 0x014D;
inline constexpr uint32_t CB_SETCURSEL = 0x014E;
inline constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
inline constexpr uint32_t CB_GETITEMDATA = 0x0150;
inline constexpr uint32_t CB_SETITEMDATA = 0x0151;
inline constexpr uint32_t CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
inline constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
inline constexpr uint32_t CB_GETTOPINDEX = 0x015B;
inline constexpr uint32_t CB_SETTOPINDEX = 0x015C;
inline constexpr uint32_t CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr uint32_t CB_INITSTORAGE = 0x0161;
inline constexpr uint32_t CBN_SELCHANGE = 1;
inline constexpr uint32_t CBN_DBLCLK = 2;
inline constexpr uint32_t CBN_SETFOCUS = 3;
inline constexpr uint32_t CBN_KILLFOCUS = 4;
inline constexpr uint32_t CBN_EDITCHANGE = 5;
inline constexpr uint32_t CBN_DROPDOWN = 7;
inline constexpr uint32_t CBN_CLOSEUP = 8;
inline constexpr uint32_t CBN_SELENDOK = 9;
inline constexpr uint32_t CBN_SELENDCANCEL = 10;

// List control.
inline constexpr uint32_t LVM_FIRST = 0x1000;
inline constexpr uint32_t LVM_GETIMAGELIST = 0x1002;
inline constexpr uint32_t LVM_SETIMAGELIST = 0x1003;
inline constexpr uint32_t LVM_GETITEMCOUNT = 0x1004;
inline constexpr uint32_t LVM_GETITEM = 0x1005;
inline constexpr uint32_t LVM_SETITEM = 0x1006;
inline constexpr uint32_t LVM_INSERTITEM = 0x1007;
inline constexpr uint32_t LVM_DELETEITEM = 0x1008;
inline constexpr uint32_t LVM_DELETEALLITEMS = 0x1009;
inline constexpr uint32_t LVM_GETITEMRECT = 0x100E;
inline constexpr uint32_t LVM_HITTEST = 0x1012;
inline constexpr uint32_t LVM_ENSUREVISIBLE = 0x1013;
inline constexpr uint32_t LVM_SCROLL = 0x1014;
inline constexpr uint32_t LVM_ARRANGE = 0x1016;
inline constexpr uint32_t LVM_EDITLABEL = 0x1017;
inline constexpr uint32_t LVM_DELETECOLUMN = 0x101C;
inline constexpr uint32_t LVM_CREATEDRAGIMAGE = 0x1021;
inline constexpr uint32_t LVM_SETICONSPACING = 0x1035;
// These bits combine into a mask naming the item fields that matter in a request: text and image
// together are 0x0003.
inline constexpr uint32_t LVIF_TEXT = 0x0001;
inline constexpr uint32_t LVIF_IMAGE = 0x0002;
inline constexpr uint32_t LVIF_PARAM = 0x0004;
inline constexpr uint32_t LVIF_STATE = 0x0008;
inline constexpr uint32_t LVIS_FOCUSED = 0x0001;
// State bits are independent of each other. An item that is focused, selected and hot has 0x0013,
// so each has to be tested with its own mask and not by equality.
inline constexpr uint32_t LVIS_SELECTED = 0x0002;
inline constexpr uint32_t kGuiItemHot = 0x0010; // the pointer is over the item
// A marker, not an address: text pointers must be compared with it before anything reads through
// them. It is const and not constexpr because a reinterpret_cast is not allowed in a constant
// expression.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(intptr_t{-1});

// Slider: the trackbar messages moved to 0x10000 plus their index.
inline constexpr uint32_t TBS_VERT = 0x0002;
// From 0x10000 up these cannot meet any other message number in this header, but they need more
// than 16 bits: KGuiLowWord would turn TBM_SETPOS into 5. Message numbers must stay full 32-bit
// values.
inline constexpr uint32_t TBM_GETPOS = 0x10000;
inline constexpr uint32_t TBM_GETRANGEMIN = 0x10001;
inline constexpr uint32_t TBM_GETRANGEMAX = 0x10002;
inline constexpr uint32_t TBM_GETTIC = 0x10003;
inline constexpr uint32_t TBM_SETTIC = 0x10004;
inline constexpr uint32_t TBM_SETPOS = 0x10005;
inline constexpr uint32_t TBM_SETRANGE = 0x10006;
inline constexpr uint32_t TBM_SETRANGEMIN = 0x10007;
inline constexpr uint32_t TBM_SETRANGEMAX = 0x10008;
inline constexpr uint32_t TBM_CLEARTICS = 0x10009;
inline constexpr uint32_t TBM_SETSEL = 0x1000A;
inline constexpr uint32_t TBM_SETSELSTART = 0x1000B;
inline constexpr uint32_t TBM_SETSELEND = 0x1000C;
inline constexpr uint32_t TBM_GETPTICS = 0x1000E;
inline constexpr uint32_t TBM_GETTICPOS = 0x1000F;
inline constexpr uint32_t TBM_GETNUMTICS = 0x10010;
inline constexpr uint32_t TBM_GETSELSTART = 0x10011;
inline constexpr uint32_t TBM_GETSELEND = 0x10012;
inline constexpr uint32_t TBM_CLEARSEL = 0x10013;
inline constexpr uint32_t TBM_SETPAGESIZE = 0x10015;
inline constexpr uint32_t TBM_GETPAGESIZE = 0x10016;
inline constexpr uint32_t TBM_SETLINESIZE = 0x10017;
inline constexpr uint32_t TBM_GETLINESIZE = 0x10018;
inline constexpr uint32_t TBM_GETTHUMBRECT = 0x10019;
inline constexpr uint32_t TBM_GETCHANNELRECT = 0x1001A;
inline constexpr uint32_t TBM_SETTHUMBLENGTH = 0x1001B;
inline constexpr uint32_t TBM_GETTHUMBLENGTH = 0x1001C;
// Zero is a real code here as well, so line up cannot be told from an unset value.
inline constexpr uint32_t TB_LINEUP = 0;
inline constexpr uint32_t TB_LINEDOWN = 1;
inline constexpr uint32_t TB_PAGEUP = 2;
inline constexpr uint32_t TB_PAGEDOWN = 3;
inline constexpr uint32_t TB_THUMBPOSITION = 4;
inline constexpr uint32_t TB_THUMBTRACK = 5;
inline constexpr uint32_t TB_TOP = 6;
inline constexpr uint32_t TB_BOTTOM = 7;

// Key codes of key messages: the keyboard's scan codes, 0x80 added for extended keys.
inline constexpr uint32_t kGuiKeyBackspace = 0x0E;
inline constexpr uint32_t kGuiKeyEnter = 0x1C;
inline constexpr uint32_t kGuiKeySpace = 0x39;
// Home is scan code 0x47 plus 0x80, giving 0xC7. The keypad key that shares the code arrives
// without the 0x80 and does not match; in the same way the keypad's Enter, 0x9C, is not
// kGuiKeyEnter.
inline constexpr uint32_t kGuiKeyHome = 0xC7;
inline constexpr uint32_t kGuiKeyUp = 0xC8;
inline constexpr uint32_t kGuiKeyPageUp = 0xC9;
inline constexpr uint32_t kGuiKeyLeft = 0xCB;
inline constexpr uint32_t kGuiKeyRight = 0xCD;
inline constexpr uint32_t kGuiKeyEnd = 0xCF;
inline constexpr uint32_t kGuiKeyDown = 0xD0;
inline constexpr uint32_t kGuiKeyPageDown = 0xD1;
inline constexpr uint32_t kGuiKeyDelete = 0xD3;

} // namespace Karvo
