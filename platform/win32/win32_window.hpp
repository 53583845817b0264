#pragma once
// Part of the win32 stand-in (included by platform/win32/win32.hpp): window
// classes, windows, the creation hook, per-thread message queues, painting,
// activation and focus, keyboard and mouse state, and the few shell services
// a window uses. Declared as the engines call them.
//
// Windows are headless: a window has a class, a procedure, a position and a
// client size, a visibility and an invalid region; nothing is drawn. The
// ordering of the platform is kept where programs rely on it: the creation
// hook runs before WM_NCCREATE, WM_CREATE and WM_SIZE reach the procedure;
// WM_PAINT is made up only when the queue holds nothing else and a region is
// invalid; WM_QUIT comes after the posted messages. What the system would
// send from elsewhere (focus loss to another process, display changes, size
// changes by the user) is delivered inside PeekMessage and GetMessage of the
// window's thread, as the platform delivers sent messages.
#include <cstdint>
#include <string>
#include <vector>

// ---- types ---------------------------------------------------------------------------
using SHORT = std::int16_t;
using ATOM = WORD;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HINSTANCE = HMODULE;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HDC__;
using HDC = HDC__*;
struct HHOOK__;
using HHOOK = HHOOK__*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(value))); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(value))); }
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM value) { return static_cast<SHORT>(HIWORD(value)); }
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<std::int32_t>((static_cast<DWORD>(low) & 0xFFFF) |
                                                         ((static_cast<DWORD>(high) & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>((static_cast<DWORD>(low) & 0xFFFF) | ((static_cast<DWORD>(high) & 0xFFFF) << 16));
}
// A class atom or resource number passed where a name is expected.
inline LPCSTR MAKEINTATOM(ATOM atom) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(atom)); }
inline LPCSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// ---- error codes of the window functions ------------------------------------------------
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// ---- messages ------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DWMCOMPOSITIONCHANGED = 0x031E;
constexpr UINT WM_DWMNCRENDERINGCHANGED = 0x031F;
constexpr UINT WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320;
constexpr UINT WM_DWMWINDOWMAXIMIZEDCHANGE = 0x0321;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// What WM_GETMINMAXINFO's lParam points to: sizes a window may take.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// WM_SIZE kinds
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM SIZE_MAXSHOW = 3;
constexpr WPARAM SIZE_MAXHIDE = 4;

// WM_ACTIVATE states
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND commands
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// Mouse key flags of mouse messages
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// ---- virtual keys --------------------------------------------------------------------
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_EXECUTE = 0x2B;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_SLEEP = 0x5F;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F13 = 0x7C;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_PERIOD = 0xBE;

// ---- window classes --------------------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
static_assert(sizeof(WNDCLASSEXA) == 80);

// Classes are keyed by name and instance. Returns 0 (with the last error)
// when cbSize is wrong, the name is already registered for the instance,
// or a fault is injected under "RegisterClassExA".
ATOM RegisterClassExA(const WNDCLASSEXA* window_class);
// The class is named by text or MAKEINTATOM; fails while windows of it exist.
BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR class_name, WNDCLASSEXA* window_class);
int GetClassNameA(HWND window, LPSTR name, int size);

// Only the system cursors (IDC_*) exist; instance must be null.
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// Null: the main program's module (its load address, as GetModuleHandleExW
// gives it). Named modules are not looked up.
HMODULE GetModuleHandleA(LPCSTR module_name);

// ---- windows ---------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Frame sizes are those of the platform at 100 % scaling: a sizing frame
// of 8 pixels, a caption of 23, a dialog frame of 3, a border of 1.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);

// Sends, in order: the CBT hooks of the thread (HCBT_CREATEWND), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE; then shows the window when
// WS_VISIBLE is set. A hook returning non-zero, WM_NCCREATE returning FALSE
// or WM_CREATE returning -1 fails the creation. Width and height are those
// of the whole window. Children are not supported.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Moves focus and activation away first, then sends WM_DESTROY and
// WM_NCDESTROY and drops the window's queued messages. Owner thread only.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
LONG GetWindowLongA(HWND window, int index);
int GetWindowTextA(HWND window, LPSTR text, int size);

BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// Returns whether the window was visible before. WM_SHOWWINDOW is sent only
// when the visibility really changes; minimising, maximising and restoring
// send WM_SIZE with the matching kind.
BOOL ShowWindow(HWND window, int command);

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// Sends WM_WINDOWPOSCHANGING, activates a window it shows (unless
// SWP_NOACTIVATE), then WM_WINDOWPOSCHANGED, whose default processing sends
// WM_SIZE and WM_MOVE. Showing this way sends no WM_SHOWWINDOW.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);

// ---- activation and focus ------------------------------------------------------------------
// The thread's active and focus windows. Activating sends WM_NCACTIVATE and
// WM_ACTIVATE to the window losing and the one gaining activation (and
// WM_ACTIVATEAPP when the process comes to the foreground); the default
// processing of WM_ACTIVATE gives the window the focus (WM_KILLFOCUS, then
// WM_SETFOCUS).
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL SetForegroundWindow(HWND window);
// After a focus loss (platform::win32::post_input) this is a window of
// another process.
HWND GetForegroundWindow();
// Whether other processes may take the foreground with SetForegroundWindow.
// Recorded only: no other process of the stand-in asks for it.
constexpr UINT LSFW_LOCK = 1;
constexpr UINT LSFW_UNLOCK = 2;
BOOL LockSetForegroundWindow(UINT lock_code);
// 0 (with ERROR_INVALID_WINDOW_HANDLE) for a handle that names no window.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD process_id);

// ---- message queues -----------------------------------------------------------------------
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
    DWORD lPrivate;
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Each thread has its own queue. Order of retrieval: the posted and input
// messages in the order they were posted, then WM_QUIT, then WM_PAINT for a
// window with an invalid region. A window filter takes that window's
// messages; (HWND)-1 only the thread's own.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Waits for a message. 0 for WM_QUIT, -1 (with the last error) for a window
// filter that names no window or an injected fault under "GetMessageA".
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
// Key-down messages of keys with a character post WM_CHAR (WM_SYSCHAR) to be
// retrieved next. Non-zero for every key message.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Posted messages of another thread's window are queued there.
BOOL PostMessageA(HWND window, UINT message, WPARAM w_param, LPARAM l_param);
BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM w_param, LPARAM l_param);
void PostQuitMessage(int exit_code);
// Calls the window procedure at once on the window's own thread; sent from
// another thread it is delivered there during the next message retrieval
// and returns 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM w_param, LPARAM l_param);
// The default processing: WM_CLOSE destroys the window, WM_PAINT validates,
// WM_NCCREATE and WM_NCACTIVATE give TRUE, WM_ACTIVATE gives the focus,
// WM_SYSCOMMAND minimises, maximises, restores or closes, Alt+F4 closes,
// WM_WINDOWPOSCHANGED sends WM_SIZE and WM_MOVE; every other message gives 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

// ---- hooks ---------------------------------------------------------------------------------
constexpr int WH_CBT = 5;
constexpr int HCBT_CREATEWND = 3;

struct CBT_CREATEWNDA {
    CREATESTRUCTA* lpcs;
    HWND hwndInsertAfter;
};

// Only thread hooks of kind WH_CBT (module null, a thread id of the caller
// or 0). The newest hook is called first; CallNextHookEx calls the one
// installed before it.
HHOOK SetWindowsHookExA(int id, HOOKPROC procedure, HINSTANCE module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM w_param, LPARAM l_param);

// ---- painting ------------------------------------------------------------------------------
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// The invalid region is kept as its bounding rectangle. A null rectangle
// means the whole client area; a null window, every window of the thread.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Takes the invalid rectangle into the paint record and validates it;
// sends WM_ERASEBKGND first when an invalidation asked for erasing.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// ---- keyboard and mouse ------------------------------------------------------------------------
// The state of a key as of the last input message retrieved by the thread:
// high bit set while down, low bit toggled by each press.
SHORT GetKeyState(int virtual_key);
// The state as input is posted.
SHORT GetAsyncKeyState(int virtual_key);

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
static_assert(sizeof(TRACKMOUSEEVENT) == 24);

// TME_LEAVE asks for one WM_MOUSELEAVE when the cursor leaves the window;
// it is posted at once when the cursor is not over it.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
// Returns the thread's new display count (starts at 0).
int ShowCursor(BOOL show);

constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;
// Headless: recorded (platform::win32::mouse_events); the cursor stays put.
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, std::uintptr_t extra_info);

// Icons of the program's own resources (the module handle of the program
// or null, and a resource number from 1 to 32767): a stable handle per
// number. Other modules and names fail with ERROR_RESOURCE_NAME_NOT_FOUND.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// ---- shell services of a window ----------------------------------------------------------------
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr int IDOK = 1;
// Headless: recorded (platform::win32::message_boxes) and answered IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x0011;
// Only the screen saver's active flag (initially on).
BOOL SystemParametersInfoA(UINT action, UINT ui_param, LPVOID pv_param, UINT win_ini);

using EXECUTION_STATE = DWORD;
constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001;
constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x00000002;
constexpr EXECUTION_STATE ES_AWAYMODE_REQUIRED = 0x00000040;
constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000;
// Returns the thread's previous state (initially ES_CONTINUOUS); 0 on an
// injected fault.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags);

// ---- processes ---------------------------------------------------------------------------------
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
// This process, or the other process that holds the foreground after a
// focus loss; with SYNCHRONIZE also any running process of the machine,
// whose handle is signalled once that process has ended. Other ids fail
// with ERROR_INVALID_PARAMETER.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);
// The image path of the process: this program's path, or the path given
// with the focus loss. Returns the length copied, 0 when it does not fit.
DWORD GetProcessImageFileNameA(HANDLE process, LPSTR file_name, DWORD size);

// ---- wide-character window calls ---------------------------------------------------------------
// The same classes, windows and queues as the narrow calls; class names and
// titles are converted to UTF-8. Each call takes injected faults under its
// own name ("RegisterClassExW", "CreateWindowExW", ...).
struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};
static_assert(sizeof(WNDCLASSEXW) == 80);

ATOM RegisterClassExW(const WNDCLASSEXW* window_class);
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove);
LRESULT DispatchMessageW(const MSG* message);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

// One pointer-sized value a window keeps for its program; GWL_STYLE and
// GWL_EXSTYLE read as with GetWindowLongA. Setting returns the previous
// value; another index fails with ERROR_INVALID_INDEX.
constexpr int GWLP_USERDATA = -21;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);

// Sets the title the window reports (WM_SETTEXT is not sent).
BOOL SetWindowTextA(HWND window, LPCSTR text);
// AdjustWindowRectEx without extended style.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
// The desktop: GetWindowRect gives the primary monitor's rectangle.
HWND GetDesktopWindow();

// Stock objects 0 to 19 (the brushes, pens and fonts of the platform); null
// for any other index.
using HGDIOBJ = void*;
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
HGDIOBJ GetStockObject(int index);

// ---- DPI ----------------------------------------------------------------------------------------
// Every described monitor runs at 100 % scaling (96 DPI); frames scale with
// the DPI a caller names.
struct DPI_AWARENESS_CONTEXT__;
using DPI_AWARENESS_CONTEXT = DPI_AWARENESS_CONTEXT__*;
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_UNAWARE =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(static_cast<std::intptr_t>(-1));
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_SYSTEM_AWARE =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(static_cast<std::intptr_t>(-2));
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(static_cast<std::intptr_t>(-3));
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(static_cast<std::intptr_t>(-4));
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_UNAWARE_GDISCALED =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(static_cast<std::intptr_t>(-5));
constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;

// Set once per process: a second call fails with ERROR_ACCESS_DENIED, an
// unknown context with ERROR_INVALID_PARAMETER.
BOOL SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);
// 0 for a handle that names no window.
UINT GetDpiForWindow(HWND window);
// AdjustWindowRectEx with the frame scaled from 96 DPI to `dpi`; fails for
// a DPI of 0.
BOOL AdjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD ex_style, UINT dpi);

// ---- what tests and scripted runs use ----------------------------------------------------------
namespace platform::win32 {

// Whether LockSetForegroundWindow(LSFW_LOCK) holds (cleared by LSFW_UNLOCK
// and by reset_foreground_lock, for tests).
bool foreground_locked();
void reset_foreground_lock();

// The process's DPI awareness as SetProcessDpiAwarenessContext set it; null
// until then (reset_windows clears it).
DPI_AWARENESS_CONTEXT process_dpi_awareness();

// Input and window events from outside the program, as a user or the system
// would cause them. Keys, characters, the mouse and close requests are
// posted to the target window's queue; focus loss, display and size changes
// are delivered inside the next message retrieval of the window's thread.
enum class input_type {
    key,             // key (virtual key), down; WM_SYSKEY* while Alt is down or for Alt and F10
    character,       // character: WM_CHAR
    mouse_move,      // x, y (client); outside the client area the cursor leaves the window
    mouse_leave,     // the cursor leaves the window
    mouse_button,    // button (0 left, 1 right, 2 middle), down, double_click, x, y (client)
    mouse_wheel,     // delta, x, y (screen)
    close,           // the close box: WM_SYSCOMMAND SC_CLOSE
    focus_loss,      // process (image path) takes the foreground
    display_change,  // width, height: WM_DISPLAYCHANGE to every top-level window
    size,            // width, height (client), size_kind (SIZE_*): the user resizes
};

struct scripted_input {
    input_type type = input_type::key;
    UINT key = 0;
    bool down = true;
    char character = 0;
    int x = 0;
    int y = 0;
    int button = 0;
    bool double_click = false;
    int delta = 0;
    int width = 0;
    int height = 0;
    WPARAM size_kind = SIZE_RESTORED;
    std::string process = "\\Device\\HarddiskVolume1\\Windows\\explorer.exe";
};

// Target null: the focus window, else the active window, else the first
// visible top-level window, else the first window. False when there is no
// window to take it.
bool post_input(const scripted_input& input, HWND target = nullptr);

// Scripted input of a whole program run: events due at a frame number, the
// frame counted by advance_input_frame (one call per presented frame).
// A due event is posted when the thread next looks at its queue.
void schedule_input(std::uint64_t frame, const scripted_input& input);
void advance_input_frame();
std::uint64_t input_frame();
// Reads a script:
//   { "input": [ { "frame": 10, "type": "key", "key": 27 },
//                { "frame": 12, "type": "focus_loss", "process": "C:\\Other\\other.exe" } ] }
// A key without "down" is a press and a release. Type names as in
// input_type; unknown types and keys are errors. Throws std::runtime_error
// naming the file. The file named by the environment variable
// PLATFORM_INPUT is read this way on the first message retrieval.
void load_input_script(const std::string& path);
// The events of a script's text in file order, each with its frame;
// `source` names the script in errors.
std::vector<std::pair<std::uint64_t, scripted_input>> read_input_script(const std::string& text,
                                                                        const std::string& source);

// Drops every window, class, hook, queued message and scheduled input and
// resets the key state, foreground and cursor, for a test's fresh start.
void reset_windows();

struct message_box_record {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
std::vector<message_box_record> message_boxes();
void clear_message_boxes();

struct mouse_event_record {
    DWORD flags;
    DWORD dx;
    DWORD dy;
};
// Every mouse_event call since the last reset_windows, oldest first.
std::vector<mouse_event_record> mouse_events();

bool screen_saver_active();

}  // namespace platform::win32

#include "platform/win32/win32_broadcast.hpp"
