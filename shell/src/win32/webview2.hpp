/*
 * Gives the shell a way to call the WebView2 engine through plain C++ virtual calls, where the
 * order of the methods and the base class decide which engine function a call reaches. An
 * environment makes controllers, and a controller hands out the web view it places in a window.
 * Events are taken with an add_ method, which writes a token, and given up by passing that token
 * to the matching remove_. Handler interfaces run the other way: the program implements them and
 * the engine calls Invoke. Numbered interfaces hold later additions, asked for with
 * QueryInterface.
 */
#pragma once

// Casement's own declarations of the WebView2 COM interfaces the Win32 backend uses; Microsoft's
// SDK is not used. Ids and vtable slots follow Microsoft's WebView2 metadata (SDK 1.0.3800.47),
// parameter types its API reference. tests/win32/webview2_layout_test.cpp checks every id and
// slot against tests/win32/fixtures/webview2-interfaces.txt: change the two together.
//
// Each interface's id is declared with __CRT_UUID_DECL, so __uuidof(I) and IID_PPV_ARGS work.
// Every method returns HRESULT; strings returned through LPWSTR* are the caller's to free with
// CoTaskMemFree, and arrays returned through pointers are allocated with CoTaskMemAlloc.

#include <windows.h>

#include <eventtoken.h>
#include <oaidl.h>
#include <objidl.h>

// Interfaces declared below, named before their declarations.
struct ICoreWebView2;
// No order of the definitions could do without these names: ICoreWebView2 takes a navigation
// handler, and that handler's Invoke takes an ICoreWebView2. A pointer to a type that is only
// named is enough for a parameter, so the full definitions can follow in any order, except that a
// base must be complete before what derives from it.
struct ICoreWebView2AcceleratorKeyPressedEventArgs;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2ContextMenuItem;
struct ICoreWebView2ContextMenuItemCollection;
struct ICoreWebView2ContextMenuRequestedEventArgs;
struct ICoreWebView2ContextMenuRequestedEventHandler;
struct ICoreWebView2ContextMenuTarget;
struct ICoreWebView2Controller;
struct ICoreWebView2Controller2;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
struct ICoreWebView2CustomItemSelectedEventHandler;
struct ICoreWebView2CustomSchemeRegistration;
struct ICoreWebView2Deferral;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2DownloadOperation;
struct ICoreWebView2DownloadStartingEventArgs;
struct ICoreWebView2DownloadStartingEventHandler;
struct ICoreWebView2Environment;
struct ICoreWebView2Environment2;
struct ICoreWebView2Environment3;
struct ICoreWebView2Environment4;
struct ICoreWebView2Environment5;
struct ICoreWebView2Environment6;
struct ICoreWebView2Environment7;
struct ICoreWebView2Environment8;
struct ICoreWebView2Environment9;
struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2EnvironmentOptions4;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2Frame;
struct ICoreWebView2Frame2;
struct ICoreWebView2Frame3;
struct ICoreWebView2Frame4;
struct ICoreWebView2Frame5;
struct ICoreWebView2Frame6;
struct ICoreWebView2Frame7;
struct ICoreWebView2FrameChildFrameCreatedEventHandler;
struct ICoreWebView2FrameCreatedEventArgs;
struct ICoreWebView2FrameCreatedEventHandler;
struct ICoreWebView2FrameDestroyedEventHandler;
struct ICoreWebView2FrameInfo;
struct ICoreWebView2FrameNavigationStartingEventHandler;
struct ICoreWebView2FrameWebMessageReceivedEventHandler;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpResponseHeaders;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2PermissionRequestedEventArgs;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2ServerCertificateErrorDetectedEventArgs;
struct ICoreWebView2ServerCertificateErrorDetectedEventHandler;
struct ICoreWebView2Settings;
struct ICoreWebView2Settings2;
struct ICoreWebView2Settings3;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2_10;
struct ICoreWebView2_11;
struct ICoreWebView2_12;
struct ICoreWebView2_13;
struct ICoreWebView2_14;
struct ICoreWebView2_15;
struct ICoreWebView2_16;
struct ICoreWebView2_17;
struct ICoreWebView2_18;
struct ICoreWebView2_19;
struct ICoreWebView2_2;
struct ICoreWebView2_20;
struct ICoreWebView2_21;
struct ICoreWebView2_22;
struct ICoreWebView2_3;
struct ICoreWebView2_4;
struct ICoreWebView2_5;
struct ICoreWebView2_6;
struct ICoreWebView2_7;
struct ICoreWebView2_8;
struct ICoreWebView2_9;

// Interfaces only passed through here; nothing calls into them yet.
struct ICoreWebView2BasicAuthenticationRequestedEventHandler;
// These stay incomplete types. A pointer to one can be passed along, but calling a method on it,
// implementing it or turning it into an IUnknown pointer does not compile until it has a full
// definition with its methods in slot order, and __uuidof needs its id declared as well.
struct ICoreWebView2BrowserProcessExitedEventHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler;
struct ICoreWebView2ClientCertificateRequestedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2CookieManager;
struct ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler;
struct ICoreWebView2DOMContentLoadedEventHandler;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2ExecuteScriptWithResultCompletedHandler;
struct ICoreWebView2FaviconChangedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2FrameContentLoadingEventHandler;
struct ICoreWebView2FrameDOMContentLoadedEventHandler;
struct ICoreWebView2FrameNameChangedEventHandler;
struct ICoreWebView2FrameNavigationCompletedEventHandler;
struct ICoreWebView2FramePermissionRequestedEventHandler;
struct ICoreWebView2FrameScreenCaptureStartingEventHandler;
struct ICoreWebView2GetFaviconCompletedHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2HttpHeadersCollectionIterator;
struct ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler;
struct ICoreWebView2IsDocumentPlayingAudioChangedEventHandler;
struct ICoreWebView2IsMutedChangedEventHandler;
struct ICoreWebView2LaunchingExternalUriSchemeEventHandler;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2PointerInfo;
struct ICoreWebView2PrintCompletedHandler;
struct ICoreWebView2PrintSettings;
struct ICoreWebView2PrintToPdfCompletedHandler;
struct ICoreWebView2PrintToPdfStreamCompletedHandler;
struct ICoreWebView2ProcessInfoCollection;
struct ICoreWebView2ProcessInfosChangedEventHandler;
struct ICoreWebView2Profile;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2BytesReceivedChangedEventHandler;
struct ICoreWebView2Certificate;
struct ICoreWebView2EstimatedEndTimeChangedEventHandler;
struct ICoreWebView2StateChangedEventHandler;
struct ICoreWebView2SharedBuffer;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2StatusBarTextChangedEventHandler;
struct ICoreWebView2TrySuspendCompletedHandler;
struct ICoreWebView2WebResourceResponseReceivedEventHandler;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2ZoomFactorChangedEventHandler;

// A colour as the engine takes it: alpha first.
struct COREWEBVIEW2_COLOR {
  // The field order is the binary layout, four bytes passed by value to
  // put_DefaultBackgroundColor. web_view.cpp fills the struct by position, {c.a, c.r, c.g, c.b},
  // so swapping two fields here would still compile and show another colour. Opaque red is {255,
  // 255, 0, 0}.
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};

// Enumerations the methods below take or return. Values are those of Microsoft's API reference;
// an enumeration whose values the backend does not use and that were not confirmed is declared
// without them.
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : UINT32 {
  // Kinds counted up from zero, not bits: or-ing two of them names a third kind, as IMAGE |
  // DOCUMENT is 3 | 1 = 3, which is IMAGE again. To cover several kinds, add a filter for each or
  // pass ALL, which matches whatever the kind is.
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET = 2,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE = 3,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA = 4,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT = 5,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT = 6,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST = 7,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH = 8,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_TEXT_TRACK = 9,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_EVENT_SOURCE = 10,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_WEBSOCKET = 11,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST = 12,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SIGNED_EXCHANGE = 13,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_PING = 14,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_CSP_VIOLATION_REPORT = 15,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER = 16,
};

// A bit set: values may be or-ed together.
enum COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS : UINT32 {
  // DOCUMENT | SERVICE_WORKER is 0x1 | 0x4 = 0x5. The result of the or is a plain unsigned integer
  // in C++, so it has to be cast back to this enumeration before it can be passed to a method.
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_NONE = 0,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT = 0x1,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SHARED_WORKER = 0x2,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SERVICE_WORKER = 0x4,
  // Has the bits without a name here set too. The value fits because the enumeration is declared
  // over UINT32; a signed 32-bit base could not hold it.
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL = 0xFFFFFFFF,
};

// The answer a permission handler gives through put_State. DEFAULT is zero and is no refusal: it
// leaves the question to the engine's usual handling, so a handler that means to refuse has to say
// DENY.
enum COREWEBVIEW2_PERMISSION_STATE : UINT32 {
  COREWEBVIEW2_PERMISSION_STATE_DEFAULT = 0,
  COREWEBVIEW2_PERMISSION_STATE_ALLOW = 1,
  COREWEBVIEW2_PERMISSION_STATE_DENY = 2,
};

// Later runtimes add kinds after these; a handler must expect values it does not name.
enum COREWEBVIEW2_PERMISSION_KIND : UINT32 {
  // Because the base type is fixed, a number outside this list is still a valid value of the
  // enumeration: it can be stored, compared and sent to the default branch of a switch. Zero is
  // UNKNOWN_PERMISSION, so a variable that starts at zero does not pass for a real request if the
  // getter fails.
  COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION = 0,
  COREWEBVIEW2_PERMISSION_KIND_MICROPHONE = 1,
  COREWEBVIEW2_PERMISSION_KIND_CAMERA = 2,
  COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION = 3,
  COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS = 4,
  COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS = 5,
  COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ = 6,
  COREWEBVIEW2_PERMISSION_KIND_MULTIPLE_AUTOMATIC_DOWNLOADS = 7,
  COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE = 8,
  COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY = 9,
  COREWEBVIEW2_PERMISSION_KIND_LOCAL_FONTS = 10,
};

// Later runtimes add statuses after these; a handler must expect values it does not name.
enum COREWEBVIEW2_WEB_ERROR_STATUS : UINT32 {
  // Values 1 to 5 concern certificates and the rest the connection, the server's answer or the
  // navigation itself. OPERATION_CANCELED is in the same list as real network failures, so code
  // that reports errors has to tell it apart if a cancelled navigation is not to look like a
  // broken one.
  COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT = 1,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED = 2,
  COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS = 3,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED = 4,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID = 5,
  COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE = 6,
  COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT = 7,
  COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE = 8,
  COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED = 9,
  COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET = 10,
  COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED = 11,
  COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT = 12,
  COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED = 13,
  COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
  COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED = 15,
  COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR = 16,
};

// Zero is the gravest kind, the end of the browser process, and web_view.cpp answers it by making
// a new view. Its handler therefore starts its variable at UNKNOWN_PROCESS_EXITED: had it started
// at zero, a failed get_ProcessFailedKind would look like the end of the browser process and tear
// down a working view.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : UINT32 {
  COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
  COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED = 4,
  COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED = 5,
  COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED = 6,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED = 7,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED = 8,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED = 9,
};

// Tells the engine where the keyboard focus should land in the page. PROGRAMMATIC, which the
// view's focus() passes, returns it without a direction; NEXT and PREVIOUS are for focus that
// arrives by Tab or Shift+Tab, which enters the page at its first or last stop.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : UINT32 {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
  COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
  COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

// KEY_DOWN is zero, so the accelerator handler in web_view.cpp starts its variable at KEY_UP: if
// get_KeyEventKind fails, the event is passed over and not taken for a press. The SYSTEM kinds
// match WM_SYSKEYDOWN and WM_SYSKEYUP, which carry combinations with Alt, and a handler that tests
// for KEY_DOWN alone would miss those.
enum COREWEBVIEW2_KEY_EVENT_KIND : UINT32 {
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};

// What a key message's LPARAM packs, unpacked (COREWEBVIEW2_PHYSICAL_KEY_STATUS).
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
  // The engine writes this struct through a pointer, so the sizes count: two UINT32 and four
  // 4-byte BOOL make 24 bytes. For an LPARAM of 0x001E0001 the repeat count is 1 from the low
  // word, the scan code is 0x1E from bits 16 to 23, and the four flags, from bits 24, 29, 30 and
  // 31, are FALSE.
  UINT32 RepeatCount;
  UINT32 ScanCode;
  BOOL IsExtendedKey;
  BOOL IsMenuKeyDown;
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};

// Says who may load files from a folder mapped to a host name with
// SetVirtualHostNameToFolderMapping. Despite the values 0, 1 and 2 these are three separate
// choices and not bits; DENY_CORS refuses cross-origin requests that need CORS and lets other
// loads through.
enum COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND : UINT32 {
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY = 0,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_ALLOW = 1,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY_CORS = 2,
};

// Given to CreateContextMenuItem when an entry is made and read back with get_Kind. The kind
// settles which other members mean something: the checked state belongs to CHECK_BOX and RADIO,
// and the children to SUBMENU.
enum COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND : UINT32 {
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND = 0,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_CHECK_BOX = 1,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_RADIO = 2,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR = 3,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU = 4,
};

// Types only: the backend passes none of their values.
enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : UINT32;
// C++ lets an enumeration be named without its values only when its base type is given, since the
// size is then known. That is enough to pass one by value or by pointer with the right width, so
// the methods that mention these still have true signatures.
enum COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND : UINT32;
enum COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT : UINT32;
enum COREWEBVIEW2_FAVICON_IMAGE_FORMAT : UINT32;
enum COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL : UINT32;
enum COREWEBVIEW2_PRINT_DIALOG_KIND : UINT32;
enum COREWEBVIEW2_SHARED_BUFFER_ACCESS : UINT32;
enum COREWEBVIEW2_DOWNLOAD_STATE : UINT32;
enum COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON : UINT32;

// ALWAYS_ALLOW is zero, so a zeroed variable handed to put_Action would accept the bad
// certificate. Set the action explicitly; DEFAULT, which keeps the engine's own error page, is 2.
enum COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION : UINT32 {
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_ALWAYS_ALLOW = 0,
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL = 1,
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT = 2,
};

// Settings read once, when an environment is made. The calls run opposite to the other non-handler
// interfaces: the program supplies the object, and the engine's loader calls the getters on it.
struct ICoreWebView2EnvironmentOptions : public IUnknown {
  // As the loader is the caller here, an implementation must return a fresh CoTaskMemAlloc copy
  // from its string getters. Handing out a pointer to its own buffer would have the loader free
  // memory it does not own.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
  // BOOL is a 4-byte integer and not C++ bool. An implementation that declared bool here would not
  // override this method, and a getter's caller must provide four bytes for the result.
  // web_view.cpp turns its own bool values into TRUE or FALSE before it passes them.
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL value) = 0;
};
// The first number is the id's 32-bit part, the next two its 16-bit parts, and the last eight its
// single bytes in order. A wrong digit does not show at compile time: QueryInterface would answer
// E_NOINTERFACE, or the program's own object would fail to recognise the id it is asked for.
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions,
                0x2fde08a8, 0x1e9a, 0x4766, 0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5)

struct ICoreWebView2EnvironmentOptions4 : public IUnknown {
  // Derives from IUnknown and not from the first options interface, so its slots start again at 3.
  // One object implements both, and the loader gets from one to the other with QueryInterface; an
  // object that does not answer for this id simply registers no custom schemes.
  virtual HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** schemeRegistrations) = 0;
  // The caller keeps its array and its references, so an implementation that stores the
  // registrations has to call AddRef on them. On the way out through GetCustomSchemeRegistrations
  // the array is allocated for the caller, and the pointers in it carry references of their own.
  virtual HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
      UINT32 count, ICoreWebView2CustomSchemeRegistration** schemeRegistrations) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions4,
                0xac52d13f, 0x0d38, 0x475a, 0x9d, 0xca, 0x87, 0x65, 0x80, 0xd6, 0x79, 0x3e)

struct ICoreWebView2CustomSchemeRegistration : public IUnknown {
  // There is no put_SchemeName: the name is fixed when the object that implements this is made,
  // while the other properties can be set afterwards. Again it is the loader that calls the
  // getters.
  virtual HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL value) = 0;
  // Two levels of memory come back: the array and the strings in it. The caller frees the strings
  // one by one and then the array, so an implementation must allocate them separately and not as
  // one block.
  virtual HRESULT STDMETHODCALLTYPE GetAllowedOrigins(
      UINT32* allowedOriginsCount, LPWSTR** allowedOrigins) = 0;
  // The strings are borrowed for the length of the call, so an implementation has to copy them if
  // it keeps them.
  virtual HRESULT STDMETHODCALLTYPE SetAllowedOrigins(
      UINT32 allowedOriginsCount, LPCWSTR* allowedOrigins) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CustomSchemeRegistration,
                0xd60ac92c, 0x37a6, 0x4b26, 0xa3, 0x9e, 0x95, 0xcf, 0xe5, 0x90, 0x47, 0xbb)

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
  // Look at errorCode before the pointer, since a failure brings no environment. The pointer is
  // borrowed for the call: keeping the environment afterwards needs an AddRef, which a ComPtr made
  // from the raw pointer, and not by adopt, takes care of.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      HRESULT errorCode, ICoreWebView2Environment* createdEnvironment) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                0x4e8a3389, 0xc9d8, 0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)

struct ICoreWebView2Environment : public IUnknown {
  // A success here means just that the request was taken. The controller arrives later in the
  // handler, by way of the thread's message loop, so waiting for it without running that loop
  // would never end. web_view.cpp therefore reports two failures apart: a refusal from this call
  // and an error passed to the handler.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // The response is made by the environment and not by the web view, so code that answers requests
  // needs both at hand. The reference written to response is the caller's to release, also after
  // put_Response has been given it.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
      IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
      ICoreWebView2WebResourceResponse** response) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* value) = 0;
  // The add_ methods write their token through a pointer, while the remove_ methods take it by
  // value. The token means something only to the object that issued it and only for the same
  // event, so it has to be kept together with both.
  virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
      ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(
      EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment,
                0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc)

struct ICoreWebView2Environment2 : public ICoreWebView2Environment {
  // Deriving from the first version puts this method straight after the inherited ones: IUnknown
  // has slots 0 to 2, ICoreWebView2Environment 3 to 7, so this is slot 8. A method added to or
  // dropped from the base would shift this and the later versions together.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceRequest(
      LPCWSTR uri, LPCWSTR method, IStream* postData, LPCWSTR headers,
      ICoreWebView2WebResourceRequest** request) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment2,
                0x41f3632b, 0x5ef4, 0x404f, 0xad, 0x82, 0x2d, 0x60, 0x6c, 0x5a, 0x9a, 0x21)

struct ICoreWebView2Environment3 : public ICoreWebView2Environment2 {
  // Slot 9. It makes a controller for a program that composes its own visuals, in place of the
  // windowed controller that web_view.cpp asks for. The declaration keeps its place so that the
  // slots after it come out right.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController(
      HWND parentWindow,
      ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo(
      ICoreWebView2PointerInfo** pointerInfo) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment3,
                0x80a22ae3, 0xbe7c, 0x4ce2, 0xaf, 0xe1, 0x5a, 0x50, 0x05, 0x6c, 0xde, 0xeb)

// 4 to 8 only lead up to 9, which makes the shell's own context-menu entries.
struct ICoreWebView2Environment4 : public ICoreWebView2Environment3 {
  // Slot 11. Removing this apparently idle method would move CreateContextMenuItem, five versions
  // further on, to the slot before its own, and calls to it would land in GetProcessInfos.
  virtual HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow(HWND hwnd, IUnknown** provider) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment4,
                0x20944379, 0x6dcf, 0x41d6, 0xa0, 0xa0, 0xab, 0xc0, 0xfc, 0x50, 0xde, 0x0d)

struct ICoreWebView2Environment5 : public ICoreWebView2Environment4 {
  // Tells of the browser process's end for the environment as a whole. The web view learns of it
  // by another way, its own ProcessFailed event, and that is the one web_view.cpp listens to.
  virtual HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(
      ICoreWebView2BrowserProcessExitedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment5,
                0x319e423d, 0xe0d7, 0x4b8d, 0x92, 0x54, 0xae, 0x94, 0x75, 0xde, 0x9b, 0x17)

struct ICoreWebView2Environment6 : public ICoreWebView2Environment5 {
  virtual HRESULT STDMETHODCALLTYPE CreatePrintSettings(ICoreWebView2PrintSettings** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment6,
                0xe59ee362, 0xacbd, 0x4857, 0x9a, 0x8e, 0xd3, 0x64, 0x4d, 0x94, 0x59, 0xa9)

struct ICoreWebView2Environment7 : public ICoreWebView2Environment6 {
  // Slot 15. The string is a copy allocated for the caller, as with the other LPWSTR results.
  virtual HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment7,
                0x43c22296, 0x3bbd, 0x43a4, 0x9c, 0x00, 0x5c, 0x0d, 0xf6, 0xdd, 0x29, 0xa2)

struct ICoreWebView2Environment8 : public ICoreWebView2Environment7 {
  // Three methods, slots 16 to 18, the last before version 9 begins. They have to stay in this
  // order, with add_ and remove_ ahead of the getter.
  virtual HRESULT STDMETHODCALLTYPE add_ProcessInfosChanged(
      ICoreWebView2ProcessInfosChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessInfosChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProcessInfos(ICoreWebView2ProcessInfoCollection** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment8,
                0xd6eb91dd, 0xc3d2, 0x45e5, 0xbd, 0x29, 0x6d, 0xc2, 0xbc, 0x4d, 0xe9, 0xcf)

// Runtime 1.0.1185.39 and newer, as ICoreWebView2_11's ContextMenuRequested.
struct ICoreWebView2Environment9 : public ICoreWebView2Environment8 {
  // Slot 19: three for IUnknown, five from the first version, then 1, 2, 1, 2, 1, 1 and 3 from
  // versions 2 to 8. The item it makes belongs to no menu until it is put into a collection with
  // InsertValueAtIndex.
  virtual HRESULT STDMETHODCALLTYPE CreateContextMenuItem(
      LPCWSTR label, IStream* iconStream, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind,
      ICoreWebView2ContextMenuItem** item) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment9,
                0xf06f41bf, 0x4b5a, 0x49d8, 0xb9, 0xf6, 0xfa, 0x16, 0xcd, 0x29, 0xf2, 0x74)

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown {
  // createdController is borrowed for the call, and created() in web_view.cpp takes a reference of
  // its own. If the view was closed while the engine worked, the handler closes the new controller
  // at once, as otherwise an engine view would stay in a window that nobody manages.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      HRESULT errorCode, ICoreWebView2Controller* createdController) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                0x6c4819f3, 0xc9b7, 0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)

struct ICoreWebView2Controller : public IUnknown {
  // The controller is the side of the engine that faces the window: place, visibility, zoom, focus
  // and lifetime. What concerns the page is on ICoreWebView2, which the last method here hands
  // out.
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) = 0;
  // The rectangle is passed by value and is relative to the parent window's client area. The
  // engine does not follow the parent's size by itself, so fit() has to call this on every resize.
  // A size that comes before the controller exists is kept in bounds_ and applied in created().
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;
  // Moves the keyboard from the host window into the page. created() calls it through focus() if
  // the host window has the focus at that moment, because the window may have been given the
  // keyboard before there was a page to hand it to.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
      ICoreWebView2MoveFocusRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(
      ICoreWebView2FocusChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(
      ICoreWebView2FocusChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
  // The event belongs to the controller and not to the web view, so take_menu_keys() registers it
  // with controller_ as the source. The token must go back to the same controller before it is
  // closed, which let_go_of_engine() sees to by removing the handlers first.
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND value) = 0;
  // Moving the parent changes the view's place on the screen but not its bounds, so put_Bounds
  // would have nothing new to tell. This call lets the engine place again what it positions by
  // screen coordinates, and moved() makes it.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Ends the web view for good; a controller cannot be opened again. web_view.cpp first drops its
  // bridge and handlers and releases the web view, and calls this last, so that nothing of its own
  // is still registered when the engine shuts the view down.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // Writes a pointer that already carries a reference. web_view.cpp takes it over with
  // ComPtr::adopt; wrapping it in the ordinary way would add a second reference and leak the web
  // view. Slot 25 and the last one, which makes version 2 start at 26.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller,
                0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f)

struct ICoreWebView2Controller2 : public ICoreWebView2Controller {
  // Reached with QueryInterface from the first version. If the runtime does not have it,
  // paint_background() returns and the view keeps the engine's own background, so the colour is a
  // refinement and no condition for showing the page.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller2,
                0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab)

struct ICoreWebView2Settings : public IUnknown {
  // Getter and setter alternate, so property number n, counted from zero, has slots 3 + 2n and 4 +
  // 2n: the status bar is number 3 and has slots 9 and 10. A property put in out of turn would
  // make the later setters change something else.
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) = 0;
  // Must be on for messages posted by a page to reach add_WebMessageReceived. Changes to the
  // settings count from the next navigation on, which is why created() applies them before the
  // first load is let go.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* value) = 0;
  // Governs objects given to pages with AddHostObjectToScript. The view turns it off, so adding
  // such an object would have no effect in its pages until this is changed as well.
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* value) = 0;
  // Covers zooming by the person, with the keyboard or with Ctrl and the mouse wheel. The program
  // can still set the zoom through the controller's put_ZoomFactor when this is off.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings,
                0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00)

struct ICoreWebView2Settings2 : public ICoreWebView2Settings {
  // Also found with QueryInterface, on the settings object. apply_settings() goes there only if
  // the entry names a user agent, and without this interface the engine's own user agent stays.
  // The setter's string can be a temporary, as the engine does not hold on to it after the call.
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings2,
                0xee9a0f68, 0xf46c, 0x4e32, 0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a)

struct ICoreWebView2Settings3 : public ICoreWebView2Settings2 {
  // Slots 23 and 24. Turns the browser's own shortcuts, such as reload and find, on or off as a
  // group; keys that edit text are not among them.
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings3,
                0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0, 0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba)

struct ICoreWebView2 : public IUnknown {
  // Returns a counted reference, which web_view.cpp adopts. The settings object is live: a change
  // made through it applies to this web view without being handed back.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** value) = 0;
  // The address of the document the view is at. web_view.cpp reads it in its ContentLoading
  // handler, when a new document has really replaced the old one, and keeps it as the address to
  // load again after the browser process has ended.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) = 0;
  // A failure here means that the engine would not even start, for instance because the address
  // cannot be parsed. An unreachable server or a bad certificate still gives success, and is told
  // later by NavigationCompleted.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
  // This pattern repeats for the events below. EventTokens in web_view.cpp is given the addresses
  // of both member functions with the handler, so it can undo the registration later; an add_
  // paired with another event's remove_ can still compile, because the remove_ signatures are all
  // alike.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  // Comes after NavigationStarting and before NavigationCompleted for the same navigation id, and
  // not for a navigation that produced no document. State that belongs to the old page can be
  // dropped here and not earlier.
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2ContentLoadingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(
      ICoreWebView2SourceChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(
      ICoreWebView2HistoryChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
  // Comes for failed and cancelled navigations as well, so success has to be read from the
  // arguments. That makes it the place to clear what was noted under the navigation's id when it
  // started.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
      ICoreWebView2NavigationCompletedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
  // The frame events reuse the handler types of the main document's events, and the sender is the
  // web view in both cases. A handler registered for both cannot tell from its arguments which
  // event called it, so use separate handlers where that matters.
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(
      EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(
      ICoreWebView2NavigationCompletedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(
      EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(
      ICoreWebView2ScriptDialogOpeningEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
  // Without a handler, or when the handler leaves the state alone, the engine decides in its usual
  // way. web_view.cpp passes the request on to answer_permission() together with the window's
  // notification rule.
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(
      ICoreWebView2PermissionRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
  // Reports the end of several kinds of process, not all of them fatal to the view. The handler
  // must not release the web view while the engine is still calling it, so web_view.cpp posts the
  // work and does it from the message loop.
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
      ICoreWebView2ProcessFailedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
  // Asynchronous: the script is in place only when the handler is called, and a document created
  // before that runs without it. web_view.cpp counts the answers in scripts_to_add_ and holds back
  // its loads until the count is zero. The handler also receives the id that the next method
  // takes.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javaScript,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
  // Runs in the document that is loaded at the moment of the call, and once; a later document
  // knows nothing of it. That is the difference from the method that adds a script for documents
  // to come.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(
      LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE CapturePreview(
      COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream* imageStream,
      ICoreWebView2CapturePreviewCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  // Takes text that is already valid JSON, and the page receives the parsed value. The next method
  // takes any text, which the page receives as a string: passing {"a":1} gives an object here and
  // seven characters there.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
  // Messages from the main document arrive here. Those from an embedded frame go to the handlers
  // on that frame, if it was taken through ICoreWebView2Frame2.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
  // The answer comes as JSON text in the handler. This method talks to the main target; the
  // variant in version 11 takes a session id to address another one.
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR methodName, LPCWSTR parametersAsJson,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  // Raised for window.open and for links that ask for a new window. Left unhandled, the engine
  // opens a window of its own, outside the shell's control; web_view.cpp gives the event to
  // launches_.
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(
      ICoreWebView2DocumentTitleChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* value) = 0;
  // The object goes in a VARIANT, which is why oaidl.h is included above. Removal is by name and
  // not by token, so a name stands for one object in a web view.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(
      EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) = 0;
  // Registering a handler is not enough: the event is raised only for requests that match a filter
  // added with AddWebResourceRequestedFilter. With a handler and no filter, nothing ever arrives.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
  // The address may hold the wildcards * and ?, and the context narrows the match further. Filters
  // have no token; to take one away, pass the same address and context to the method below.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
  // The page has called window.close(). The engine does not close anything by itself, as the
  // window belongs to the program, so without a handler the call has no effect. These two are
  // slots 59 and 60, the last of the first version.
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2,
                0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e)

struct ICoreWebView2_2 : public ICoreWebView2 {
  // Slot 61: three for IUnknown and 58 from ICoreWebView2. The versions from here to 22 form a
  // single chain, each deriving from the one before, so a pointer to version 22 can call the
  // methods of the earlier ones, and an error in one place moves the slots of those that follow.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(
      ICoreWebView2WebResourceResponseReceivedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(
      EventRegistrationToken token) = 0;
  // Like Navigate, but with a prepared request, so that a method, a body and headers can be sent
  // along. The request is made by CreateWebResourceRequest on version 2 of the environment.
  virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(
      ICoreWebView2WebResourceRequest* request) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
      ICoreWebView2DOMContentLoadedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager** value) = 0;
  // Gives back the environment that made this web view, with a reference for the caller. Code that
  // holds only a web view can get from here to the calls that make responses or menu items.
  virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_2,
                0x9e8f0cf8, 0xe670, 0x4b5e, 0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c)

struct ICoreWebView2_3 : public ICoreWebView2_2 {
  // Suspending is a request: the handler hears whether it worked, and the returned HRESULT speaks
  // for the call alone. Navigating or making the view visible resumes it without a call to Resume.
  virtual HRESULT STDMETHODCALLTYPE TrySuspend(
      ICoreWebView2TrySuspendCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* value) = 0;
  // After this, addresses with the given host name are read from the folder. The mapping belongs
  // to this web view, not to the environment, so a view made anew after a browser exit would need
  // it again.
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(
      LPCWSTR hostName, LPCWSTR folderPath, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_3,
                0xa0d6df20, 0x3b92, 0x416d, 0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57)

struct ICoreWebView2_4 : public ICoreWebView2_3 {
  // Raised for a frame as it is created, early enough to register handlers on it before its own
  // navigation gets under way. The frame pointer in the arguments has to be kept with a reference
  // for those handlers to be removed later.
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(
      ICoreWebView2FrameCreatedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
  // Slots 75 and 76. Raised before the file is written, so that the handler can still change the
  // path or cancel. A navigation that turns into a download goes on here in place of
  // ContentLoading.
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
      ICoreWebView2DownloadStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_4,
                0x20d02d59, 0x6df2, 0x42dc, 0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02)

struct ICoreWebView2_5 : public ICoreWebView2_4 {
  // The server asks the client for a certificate. The opposite case, a server certificate that
  // does not check out, is the event in version 14.
  virtual HRESULT STDMETHODCALLTYPE add_ClientCertificateRequested(
      ICoreWebView2ClientCertificateRequestedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ClientCertificateRequested(
      EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_5,
                0xbedb11b8, 0xd63c, 0x11eb, 0xb8, 0xbc, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

struct ICoreWebView2_6 : public ICoreWebView2_5 {
  // A version may add a single method, but the interface still has its own id, and the object
  // answers QueryInterface for it separately. Asking for the lowest version that has the method
  // needed keeps the shell working with more runtimes.
  virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_6,
                0x499aadac, 0xd92c, 0x4589, 0x8a, 0x75, 0x11, 0x1b, 0xfc, 0x16, 0x77, 0x95)

struct ICoreWebView2_7 : public ICoreWebView2_6 {
  // Slot 80. The handler is told when the file is complete; until then the file at the path may be
  // partial or absent.
  virtual HRESULT STDMETHODCALLTYPE PrintToPdf(
      LPCWSTR resultFilePath, ICoreWebView2PrintSettings* printSettings,
      ICoreWebView2PrintToPdfCompletedHandler* handler) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_7,
                0x79c24d83, 0x09a3, 0x45ae, 0x94, 0x18, 0x48, 0x7f, 0x32, 0xa5, 0x87, 0x40)

struct ICoreWebView2_8 : public ICoreWebView2_7 {
  // Two separate facts: muted is what the program sets, and playing audio is what the document
  // does. The second stays true for a document that plays while muted, so neither can be worked
  // out from the other.
  virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(
      ICoreWebView2IsMutedChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(
      ICoreWebView2IsDocumentPlayingAudioChangedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsDocumentPlayingAudioChanged(
      EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_8,
                0xe9632730, 0x6e1e, 0x43ab, 0xb7, 0xb8, 0x7b, 0x2c, 0x9e, 0x62, 0xe0, 0x94)

struct ICoreWebView2_9 : public ICoreWebView2_8 {
  // Concerns the engine's own download popup. The corner and margin below say where it appears in
  // the view, and count only while the engine is left to show it.
  virtual HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(
      ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsDefaultDownloadDialogOpenChanged(
      EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(
      COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(
      COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT* value) = 0;
  // POINT is passed by value here and by pointer in the getter above. It is 8 bytes wide, and
  // declaring a pointer in this place would compile and hand the engine an address as coordinates.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_9,
                0x4d7b2eab, 0x9fdc, 0x468d, 0xb9, 0x98, 0xa9, 0x26, 0x0b, 0x5e, 0xd6, 0x51)

struct ICoreWebView2_10 : public ICoreWebView2_9 {
  // The event can be used to supply credentials without the engine's own prompt. When nobody
  // handles it the prompt appears, and the navigation waits before any content loads.
  virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(
      ICoreWebView2BasicAuthenticationRequestedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_BasicAuthenticationRequested(
      EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_10,
                0xb1690564, 0x6f5a, 0x4983, 0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb)

struct ICoreWebView2_11 : public ICoreWebView2_10 {
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(
      LPCWSTR sessionId, LPCWSTR methodName, LPCWSTR parametersAsJson,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  // Raised before the engine shows its menu, so a handler can add entries, take some away or show
  // a menu of its own. It follows the session call above, which puts it at slot 100.
  virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(
      ICoreWebView2ContextMenuRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_11,
                0x0be78e56, 0xc193, 0x4051, 0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb)

struct ICoreWebView2_12 : public ICoreWebView2_11 {
  // The text comes from the getter below and not from the event's arguments. It changes also when
  // the bar itself is switched off, as apply_settings() does, so a program can show the text
  // elsewhere.
  virtual HRESULT STDMETHODCALLTYPE add_StatusBarTextChanged(
      ICoreWebView2StatusBarTextChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StatusBarTextChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_12,
                0x35d69927, 0xbcfa, 0x4566, 0x93, 0x49, 0x6b, 0x3e, 0x0d, 0x15, 0x4c, 0xac)

struct ICoreWebView2_13 : public ICoreWebView2_12 {
  // Slot 105. The profile type is only named above, so the result can be received and passed on,
  // but not used until its methods are declared.
  virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_13,
                0xf75f09a8, 0x667e, 0x4983, 0x88, 0xd6, 0xc8, 0x77, 0x3f, 0x31, 0x5e, 0x84)

struct ICoreWebView2_14 : public ICoreWebView2_13 {
  // Raised when a server's certificate fails its check, before the page is refused. The event's
  // arguments carry the action to take, which the handler must set before it returns or under a
  // deferral.
  virtual HRESULT STDMETHODCALLTYPE add_ServerCertificateErrorDetected(
      ICoreWebView2ServerCertificateErrorDetectedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ServerCertificateErrorDetected(
      EventRegistrationToken token) = 0;
  // An ALWAYS_ALLOW answer is remembered for its host and certificate, and the event does not come
  // again for that pair. This call forgets such answers, and the handler tells when that is done.
  virtual HRESULT STDMETHODCALLTYPE ClearServerCertificateErrorActions(
      ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler* handler) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_14,
                0x6daa4f10, 0x4a90, 0x4753, 0x88, 0x98, 0x77, 0xc5, 0xdf, 0x53, 0x41, 0x65)

struct ICoreWebView2_15 : public ICoreWebView2_14 {
  // The event says only that the icon's address is new. The image is fetched by the separate
  // asynchronous call below, and the page may have changed again by the time it arrives.
  virtual HRESULT STDMETHODCALLTYPE add_FaviconChanged(
      ICoreWebView2FaviconChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FaviconChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FaviconUri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFavicon(
      COREWEBVIEW2_FAVICON_IMAGE_FORMAT format,
      ICoreWebView2GetFaviconCompletedHandler* completedHandler) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_15,
                0x517b2d1d, 0x7dae, 0x4a66, 0xa4, 0xf4, 0x10, 0x35, 0x2f, 0xfb, 0x95, 0x18)

struct ICoreWebView2_16 : public ICoreWebView2_15 {
  // Three ways to print that differ in who hears of the result: this one and the stream variant
  // call a handler, while ShowPrintUI opens a dialog and reports nothing further. They are slots
  // 113 to 115.
  virtual HRESULT STDMETHODCALLTYPE Print(
      ICoreWebView2PrintSettings* printSettings, ICoreWebView2PrintCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND printDialogKind) = 0;
  virtual HRESULT STDMETHODCALLTYPE PrintToPdfStream(
      ICoreWebView2PrintSettings* printSettings,
      ICoreWebView2PrintToPdfStreamCompletedHandler* handler) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_16,
                0x0eb34dc9, 0x9f91, 0x41e1, 0x86, 0x39, 0x95, 0xcd, 0x59, 0x43, 0x90, 0x6b)

struct ICoreWebView2_17 : public ICoreWebView2_16 {
  // Shares memory with the page instead of copying a message. The access value says whether the
  // script may write to it, and the JSON text travels beside the buffer, for example to say what
  // it holds.
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(
      ICoreWebView2SharedBuffer* sharedBuffer, COREWEBVIEW2_SHARED_BUFFER_ACCESS access,
      LPCWSTR additionalDataAsJson) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_17,
                0x702e75d4, 0xfd44, 0x434d, 0x9d, 0x70, 0x1a, 0x68, 0xa6, 0xb1, 0x19, 0x2a)

struct ICoreWebView2_18 : public ICoreWebView2_17 {
  // Raised when a page wants to open an address whose scheme belongs to another program. By then
  // the navigation to it has already been through NavigationStarting, where web_view.cpp asks
  // launches_ about it.
  virtual HRESULT STDMETHODCALLTYPE add_LaunchingExternalUriScheme(
      ICoreWebView2LaunchingExternalUriSchemeEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LaunchingExternalUriScheme(
      EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_18,
                0x7a626017, 0x28be, 0x49b2, 0xb8, 0x65, 0x3b, 0xa2, 0xb3, 0x52, 0x2d, 0x90)

struct ICoreWebView2_19 : public ICoreWebView2_18 {
  // Another property whose enumeration is declared without values. The underlying UINT32 is what
  // crosses the boundary, so getter and setter have the right shape all the same.
  virtual HRESULT STDMETHODCALLTYPE get_MemoryUsageTargetLevel(
      COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MemoryUsageTargetLevel(
      COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_19,
                0x6921f954, 0x79b0, 0x437f, 0xa9, 0x97, 0xc8, 0x58, 0x11, 0x89, 0x7c, 0x68)

struct ICoreWebView2_20 : public ICoreWebView2_19 {
  // The id of the main frame, the counterpart of get_FrameId on ICoreWebView2Frame5. Both write a
  // UINT32, so the ids of the main document and of embedded frames can be kept in one table.
  virtual HRESULT STDMETHODCALLTYPE get_FrameId(UINT32* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_20,
                0xb4bc1926, 0x7305, 0x11ee, 0xb9, 0x62, 0x02, 0x42, 0xac, 0x12, 0x00, 0x02)

struct ICoreWebView2_21 : public ICoreWebView2_20 {
  // Unlike ExecuteScript, whose answer is one JSON text, this hands over a result object that can
  // also describe an exception thrown by the script.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScriptWithResult(
      LPCWSTR javaScript, ICoreWebView2ExecuteScriptWithResultCompletedHandler* handler) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_21,
                0xc4980dea, 0x587b, 0x43b9, 0x81, 0x43, 0x3e, 0xf3, 0xbf, 0x55, 0x2d, 0x95)

struct ICoreWebView2_22 : public ICoreWebView2_21 {
  // Needed for requests that come from workers: the older filter call matches requests of the
  // documents and not those of shared or service workers. The source kinds are bits, so one filter
  // can cover several.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) = 0;
  // The last slot, 124. As with the older pair, a filter is taken away by naming it again, so the
  // address, the context and the source kinds have to be the ones it was added with.
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_22,
                0xdb75dfc7, 0xa857, 0x4632, 0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2, 0x6c, 0x0a)

struct ICoreWebView2Frame : public IUnknown {
  // A frame embedded in the page. The chain is its own and does not derive from ICoreWebView2, so
  // the slots start again at 3, and a frame's methods differ in place from the web view's even
  // where the names are the same.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NameChanged(
      ICoreWebView2FrameNameChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NameChanged(EventRegistrationToken token) = 0;
  // Differs from the web view's method in taking a list of origins that may see the object, since
  // a frame can show documents from elsewhere. The count and the array belong together: a count
  // larger than the array makes the engine read past its end.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScriptWithOrigins(
      LPCWSTR name, VARIANT* object, UINT32 originsCount, LPCWSTR* origins) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  // The point at which to let go of what is kept for the frame. Calls on it fail from here on,
  // though the object stays valid while a reference is held, and get_IsDestroyed can still be
  // asked.
  virtual HRESULT STDMETHODCALLTYPE add_Destroyed(
      ICoreWebView2FrameDestroyedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDestroyed(BOOL* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame,
                0xf1131a5e, 0x9ba9, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

struct ICoreWebView2Frame2 : public ICoreWebView2Frame {
  // Has a handler type of its own, because the sender is the frame and not the web view. The
  // arguments are the same type as for the main document, so one function can judge both.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2FrameNavigationStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2FrameContentLoadingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
      ICoreWebView2FrameNavigationCompletedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
      ICoreWebView2FrameDOMContentLoadedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
  // Shares its handler interface with the web view's ExecuteScript, but runs the script in this
  // frame's document.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(
      LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
  // Messages posted by the frame's own document. They carry a source address, which is the way to
  // tell whose page is speaking once the frame has navigated to another place.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2FrameWebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame2,
                0x7a6a5834, 0xd185, 0x4dbf, 0xb6, 0x3f, 0x4a, 0x9b, 0xc4, 0x31, 0x07, 0xd4)

struct ICoreWebView2Frame3 : public ICoreWebView2Frame2 {
  // Lets a frame's requests be answered at the frame, before the web view's own
  // PermissionRequested handler is asked.
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(
      ICoreWebView2FramePermissionRequestedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame3,
                0xb50d82cc, 0xcc28, 0x481d, 0x96, 0x14, 0xcb, 0x04, 0x88, 0x95, 0xe6, 0xa0)

struct ICoreWebView2Frame4 : public ICoreWebView2Frame3 {
  // Slot 26, after eight methods from the first frame version, thirteen from the second and two
  // from the third. The parameters are those of the web view's method, but the script that
  // receives the buffer is the frame's.
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(
      ICoreWebView2SharedBuffer* sharedBuffer, COREWEBVIEW2_SHARED_BUFFER_ACCESS access,
      LPCWSTR additionalDataAsJson) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame4,
                0x188782dc, 0x92aa, 0x4732, 0xab, 0x3c, 0xfc, 0xc5, 0x9f, 0x6f, 0x68, 0xb9)

struct ICoreWebView2Frame5 : public ICoreWebView2Frame4 {
  // Slot 27. The number lets a frame be matched with what other engine interfaces say about it;
  // its name is no use for that, as names may repeat or be empty.
  virtual HRESULT STDMETHODCALLTYPE get_FrameId(UINT32* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame5,
                0x99d199c4, 0x7305, 0x11ee, 0xb9, 0x62, 0x02, 0x42, 0xac, 0x12, 0x00, 0x02)

struct ICoreWebView2Frame6 : public ICoreWebView2Frame5 {
  // Slots 28 and 29, present so that version 7 begins at 30.
  virtual HRESULT STDMETHODCALLTYPE add_ScreenCaptureStarting(
      ICoreWebView2FrameScreenCaptureStartingEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScreenCaptureStarting(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame6,
                0x0de611fd, 0x31e9, 0x5ddc, 0x9d, 0x71, 0x95, 0xed, 0xa2, 0x6e, 0xff, 0x32)

struct ICoreWebView2Frame7 : public ICoreWebView2Frame6 {
  // Raised for frames inside this one. The web view's FrameCreated tells only of first-level
  // frames, so following deeper ones means registering here on each frame as it appears.
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(
      ICoreWebView2FrameChildFrameCreatedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame7,
                0x3598cfa2, 0xd85d, 0x5a9f, 0x92, 0x28, 0x4d, 0xde, 0x1f, 0x59, 0xec, 0x64)

struct ICoreWebView2FrameInfo : public IUnknown {
  // A description of a frame, not the frame: it has a name and an address and no way to act. Both
  // strings are copies for the caller to free.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameInfo,
                0xda86b8a1, 0xbdf3, 0x4f11, 0x99, 0x55, 0x52, 0x8c, 0xef, 0xa5, 0x97, 0x27)

struct ICoreWebView2FrameCreatedEventArgs : public IUnknown {
  // The frame comes with a reference for the caller. To reach messages or navigation on it, ask it
  // for version 2 with QueryInterface, since the type here is the first version.
  virtual HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameCreatedEventArgs,
                0x4d6e7b5e, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

struct ICoreWebView2FrameCreatedEventHandler : public IUnknown {
  // Invoke is the one method after IUnknown's three, and so slot 3, in this and the other handler
  // interfaces. sender and args are lent for the call; keeping either longer takes an AddRef.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2FrameCreatedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameCreatedEventHandler,
                0x38059770, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

struct ICoreWebView2FrameChildFrameCreatedEventHandler : public IUnknown {
  // Differs from the handler above only in its sender, a frame in place of the web view. The ids
  // differ too, so an object made for one event is not accepted for the other.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2Frame* sender, ICoreWebView2FrameCreatedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameChildFrameCreatedEventHandler,
                0x569e40e7, 0x46b7, 0x563d, 0x83, 0xae, 0x10, 0x73, 0x15, 0x56, 0x64, 0xd7)

struct ICoreWebView2FrameDestroyedEventHandler : public IUnknown {
  // args carries nothing of use: the engine has no data for this event, and the parameter is there
  // to keep the shape that handlers share.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameDestroyedEventHandler,
                0x59dd7b4c, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

struct ICoreWebView2FrameWebMessageReceivedEventHandler : public IUnknown {
  // The arguments type is the web view's, so a message can be read by the same code whichever
  // handler received it; just the sender says that it came from a frame.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2Frame* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameWebMessageReceivedEventHandler,
                0xe371e005, 0x6d1d, 0x4517, 0x93, 0x4b, 0xa8, 0xf1, 0x62, 0x9c, 0x62, 0xa5)

struct ICoreWebView2FrameNavigationStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2Frame* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameNavigationStartingEventHandler,
                0xe79908bf, 0x2d5d, 0x4968, 0x83, 0xdb, 0x26, 0x3f, 0xea, 0x2c, 0x1d, 0xa3)

struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
  // The address of the document that posted the message. It belongs to the message, so it is a
  // better basis for deciding what the sender may do than get_Source on the web view, which may
  // have moved on.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) = 0;
  // Succeeds only if the page posted a string; for an object or a number it returns an error and
  // the JSON getter has to be used. For the string hi this gives two characters, while
  // get_WebMessageAsJson gives four, with the quotation marks.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs,
                0x0f99a40c, 0xe962, 0x4207, 0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)

struct ICoreWebView2WebMessageReceivedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventHandler,
                0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : public IUnknown {
  // The id names the script for RemoveScriptToExecuteOnDocumentCreated and is borrowed for the
  // call, so copy it if it will be needed. web_view.cpp ignores it, as its scripts stay for the
  // life of the view.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR id) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                0xb99369f3, 0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)

struct ICoreWebView2ExecuteScriptCompletedHandler : public IUnknown {
  // The result is JSON text even for simple values: a script that ends in 1 + 2 gives 3, one that
  // ends in a string gives it in quotation marks, and one without a value gives null as a word.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR resultObjectAsJson) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ExecuteScriptCompletedHandler,
                0x49511172, 0xcc67, 0x4bca, 0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc)

struct ICoreWebView2WebResourceRequest : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR value) = 0;
  // The body is a stream, and a request without one gives a null pointer with a successful
  // HRESULT, so test the pointer too. Reading moves the stream's position, which matters if
  // somebody else is to read it after.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequest,
                0x97055cd4, 0x512c, 0x4264, 0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5)

struct ICoreWebView2WebResourceResponse : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** value) = 0;
  // The engine reads the stream after the handler has returned, so the stream must own its data or
  // keep it alive. A buffer on the handler's stack would be gone by then.
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** value) = 0;
  // An int here, as in CreateWebResourceResponse. The status code and the reason phrase are set
  // apart from each other, so a change of one leaves the other as it was.
  virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_StatusCode(int value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceResponse,
                0xaafcc94f, 0xfa27, 0x48fd, 0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9)

struct ICoreWebView2HttpRequestHeaders : public IUnknown {
  // Fails when the request has no such header, so either ask Contains first or treat the error as
  // absence. GetHeaders is for names that may occur more than once and gives an iterator over the
  // matches.
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(
      LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIterator(
      ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
};
__CRT_UUID_DECL(ICoreWebView2HttpRequestHeaders,
                0xe86cac0e, 0x5523, 0x465c, 0xb5, 0x36, 0x8f, 0xb9, 0xfc, 0x8c, 0x8c, 0x60)

struct ICoreWebView2HttpResponseHeaders : public IUnknown {
  // Not the request headers' order of methods: AppendHeader comes first, and there is neither a
  // SetHeader nor a RemoveHeader. Slot 3 is GetHeader in one interface and AppendHeader in the
  // other, so the two must never be cast into each other.
  virtual HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(
      LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIterator(
      ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
};
__CRT_UUID_DECL(ICoreWebView2HttpResponseHeaders,
                0x03c5ff5a, 0x9b45, 0x4a88, 0x88, 0x1c, 0x89, 0xa9, 0xf3, 0x28, 0x61, 0x9c)

struct ICoreWebView2WebResourceRequestedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** value) = 0;
  // Giving a response here keeps the request from going to the network. If none is set by the time
  // the handler returns, and no deferral was taken, the engine carries on with the request as
  // usual.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) = 0;
  // Take it before the handler returns if the response will be ready only later. The engine then
  // holds this request back until Complete is called on the deferral.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResourceContext(
      COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventArgs,
                0x453e667f, 0x12c7, 0x49d4, 0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a)

struct ICoreWebView2WebResourceRequestedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventHandler,
                0xab00b74c, 0x15f1, 0x4646, 0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71)

struct ICoreWebView2Deferral : public IUnknown {
  // To be called once the answer has been put into the event's arguments, on each path, failures
  // included; a deferral that is forgotten leaves the request or navigation hanging. The arguments
  // have to be kept with a reference until then.
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Deferral,
                0xc10e7f7b, 0xb585, 0x46f0, 0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0)

struct ICoreWebView2NavigationStartingEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) = 0;
  // A redirect raises NavigationStarting again for the same navigation, with this set and the id
  // unchanged. A check of the address made at the first event therefore has to be made again for
  // the new one.
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) = 0;
  // There is no deferral among these arguments, so the decision has to be made before the handler
  // returns. A cancelled navigation leaves the present document where it is.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) = 0;
  // Ties together the events of one navigation. web_view.cpp hands it to the bridge at the start,
  // when content loads and at the end, and sets its variable to 0 first, so that a failed call
  // gives a known number and not a random one.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs,
                0x5b495469, 0xe119, 0x438a, 0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)

struct ICoreWebView2NavigationStartingEventHandler : public IUnknown {
  // The sender is the web view that navigates. web_view.cpp leaves it unused here, since its
  // handler already belongs to a single view.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventHandler,
                0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)

struct ICoreWebView2NavigationCompletedEventArgs : public IUnknown {
  // Read this before the error status: on success there is nothing for the status to say. A
  // cancelled navigation or one that became a download counts as not successful, without being an
  // error to show.
  virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs,
                0x30d68b7d, 0x20d9, 0x4752, 0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1)

struct ICoreWebView2NavigationCompletedEventHandler : public IUnknown {
  // Completion is per navigation and not per page: a new navigation may start before the old one
  // ends, so compare ids before treating this as the end of the latest load.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventHandler,
                0xd33a35bf, 0x1c49, 0x4f98, 0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c)

struct ICoreWebView2ContentLoadingEventArgs : public IUnknown {
  // True when the document about to load is the engine's own error page. Its position matters as
  // well, since get_NavigationId is slot 4 here but slot 5 in the completed arguments and slot 9
  // in the starting ones.
  virtual HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventArgs,
                0x0c8a1275, 0x9b6b, 0x4901, 0x87, 0xad, 0x70, 0xdf, 0x25, 0xba, 0xfa, 0x6e)

struct ICoreWebView2ContentLoadingEventHandler : public IUnknown {
  // The web view is sent along, and web_view.cpp makes use of it: it asks the sender for its
  // address at this point, when the new document is already the current one.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventHandler,
                0x364471e7, 0xf2be, 0x4910, 0xbd, 0xba, 0xd7, 0x20, 0x77, 0xd5, 0x1c, 0x4b)

struct ICoreWebView2AcceleratorKeyPressedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) = 0;
  // An INT and not an LPARAM, so it has 32 bits also in a 64-bit program. It is the key message's
  // own LPARAM, and web_view.cpp passes it on with the virtual key to the host window, which can
  // treat it like a key message of its own.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(
      COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
  // Setting TRUE keeps the key from the engine and from the page. web_view.cpp does so only when
  // the window answers 1 to its message; otherwise the key goes on, so the page's own shortcuts
  // still work.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventArgs,
                0x9f760f8a, 0xfb79, 0x42be, 0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7)

struct ICoreWebView2AcceleratorKeyPressedEventHandler : public IUnknown {
  // The engine waits for Invoke to return before it goes on with the key, so a handler that opened
  // a menu or a dialog here would hold up the browser. Long work has to be posted.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2Controller* sender, ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventHandler,
                0xb29c7e28, 0xfa79, 0x41a8, 0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2)

struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) = 0;
  // The setter comes before the getter here and for Handled below, while get_Cancel precedes
  // put_Cancel elsewhere. Tidying the order would swap the slots, and a call meant to set the
  // value would write through it as an address.
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** value) = 0;
  // TRUE without a NewWindow stops the engine from opening a popup, and the page's window.open
  // gets no usable window. With a NewWindow set, the page's window is the web view given.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) = 0;
  // Lets a handler make the new web view first, which is itself asynchronous, and give it to
  // put_NewWindow when it is ready.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs,
                0x34acb11c, 0xfc37, 0x4418, 0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)

struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler,
                0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)

struct ICoreWebView2PermissionRequestedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) = 0;
  // The kind may be a number that this header does not name, so a handler needs an answer for
  // those too. web_view.cpp leaves the choice to answer_permission().
  virtual HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* value) = 0;
  // Counts when the handler returns, or when the deferral is completed if one was taken. A state
  // set after that goes unheard, as the engine has already acted.
  virtual HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
__CRT_UUID_DECL(ICoreWebView2PermissionRequestedEventArgs,
                0x973ae2ef, 0xff18, 0x4894, 0x8f, 0xb2, 0x3c, 0x75, 0x8f, 0x04, 0x68, 0x10)

struct ICoreWebView2PermissionRequestedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2PermissionRequestedEventHandler,
                0x15e1c6a3, 0xc72a, 0x4df3, 0x91, 0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd)

struct ICoreWebView2DownloadStartingEventArgs : public IUnknown {
  // The operation outlives the event. Keep a reference to it to follow progress or to cancel after
  // the handler has returned; the arguments themselves are of use only up to then.
  virtual HRESULT STDMETHODCALLTYPE get_DownloadOperation(
      ICoreWebView2DownloadOperation** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) = 0;
  // Takes a full path with the file's name, in place of the one the engine chose, and has to be
  // set before the event is over.
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
  // Handled and Cancel are independent. Handled hides the engine's download popup while the file
  // still comes down; Cancel stops the download.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventArgs,
                0xe99bbe21, 0x43e9, 0x4544, 0xa7, 0x32, 0x28, 0x27, 0x64, 0xea, 0xfa, 0x60)

struct ICoreWebView2DownloadStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2DownloadStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventHandler,
                0xefedc989, 0xc396, 0x41ca, 0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24)

struct ICoreWebView2DownloadOperation : public IUnknown {
  // Three add_ and remove_ pairs come first, so the plain getters begin at slot 9 with get_Uri.
  // The handlers registered here have to be removed from this operation and not from the web view.
  virtual HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(
      ICoreWebView2BytesReceivedChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(
      ICoreWebView2EstimatedEndTimeChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                                     EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* value) = 0;
  // Signed, because the size may be unknown, which is told by -1. Code that works out a percentage
  // has to rule that out, and zero as well, before it divides.
  virtual HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* value) = 0;
  // The estimate is a date and time written as text, not a number, and is the caller's to free
  // like the other strings.
  virtual HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_InterruptReason(
      COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value) = 0;
  // Cancelling and pausing both show as an interrupted download, and get_CanResume tells whether
  // Resume has a chance. The state getter alone does not separate a pause from a broken
  // connection; the interrupt reason does.
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DownloadOperation,
                0x3d6b6cf2, 0xafe1, 0x44c7, 0xa9, 0x95, 0xc6, 0x51, 0x17, 0x71, 0x43, 0x36)

struct ICoreWebView2ServerCertificateErrorDetectedEventArgs : public IUnknown {
  // The same list of statuses as for navigations, of which the certificate values are the ones to
  // expect here.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestUri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ServerCertificate(ICoreWebView2Certificate** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Action(
      COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION* value) = 0;
  // Applies to the request that raised the event and, for ALWAYS_ALLOW, to later ones to the same
  // host with the same certificate. DEFAULT is what happens without a handler.
  virtual HRESULT STDMETHODCALLTYPE put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ServerCertificateErrorDetectedEventArgs,
                0x012193ed, 0x7c13, 0x48ff, 0x96, 0x9d, 0xa8, 0x4c, 0x1f, 0x43, 0x2a, 0x14)

struct ICoreWebView2ServerCertificateErrorDetectedEventHandler : public IUnknown {
  // Comes for each failing request and not just for the main document, so a page with images from
  // several hosts can raise it more than once.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2ServerCertificateErrorDetectedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ServerCertificateErrorDetectedEventHandler,
                0x969b3a26, 0xd85e, 0x4795, 0x81, 0x99, 0xfe, 0xf5, 0x73, 0x44, 0xda, 0x22)

struct ICoreWebView2DocumentTitleChangedEventHandler : public IUnknown {
  // The new title is not in args; ask the sender with get_DocumentTitle.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DocumentTitleChangedEventHandler,
                0xf5f2b923, 0x953e, 0x4042, 0x9f, 0x95, 0xf3, 0xa1, 0x18, 0xe1, 0xaf, 0xd4)

struct ICoreWebView2WindowCloseRequestedEventHandler : public IUnknown {
  // Closing the web view directly in this call would release the object that is making it. Post
  // the work and let Invoke return first, as web_view.cpp does when the browser process ends.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WindowCloseRequestedEventHandler,
                0x5c19e9e0, 0x092f, 0x486b, 0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39)

struct ICoreWebView2ProcessFailedEventArgs : public IUnknown {
  // A single getter at slot 3. On failure it leaves the caller's variable alone, so the value the
  // variable starts with decides what a failed call is taken for.
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(
      COREWEBVIEW2_PROCESS_FAILED_KIND* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs,
                0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca)

struct ICoreWebView2ProcessFailedEventHandler : public IUnknown {
  // After a browser process exit the sender is already closed, and calls on it fail. What is
  // needed for a new view, such as the address, must have been saved before, which web_view.cpp
  // does as content loads.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventHandler,
                0x79e0aea4, 0x990b, 0x42d9, 0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)

struct ICoreWebView2ContextMenuRequestedEventHandler : public IUnknown {
  // The menu waits for this call, or for the deferral if one is taken. Changes to the item
  // collection after that come too late.
  virtual HRESULT STDMETHODCALLTYPE Invoke(
      ICoreWebView2* sender, ICoreWebView2ContextMenuRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuRequestedEventHandler,
                0x04d3fe1d, 0xab87, 0x42fb, 0xa8, 0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c)

struct ICoreWebView2ContextMenuRequestedEventArgs : public IUnknown {
  // The engine's own list, which can be changed in place: what is inserted or removed shows in the
  // menu that it is about to open.
  virtual HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** value) = 0;
  // Relative to the upper left corner of the web view and not to the screen. A program that draws
  // its own menu has to convert the point before it gives it to a call such as TrackPopupMenuEx.
  virtual HRESULT STDMETHODCALLTYPE get_Location(POINT* value) = 0;
  // For a menu drawn by the program: the command id of the engine's item that the person chose
  // goes here, and the engine carries it out when the event ends. Another place where the setter
  // precedes the getter.
  virtual HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* value) = 0;
  // TRUE keeps the engine from showing its menu. Without it, a program's own menu and the engine's
  // would both appear.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuRequestedEventArgs,
                0xa1d309ee, 0xc03f, 0x11eb, 0x85, 0x29, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

struct ICoreWebView2ContextMenuItem : public IUnknown {
  // The name identifies the command and does not change with the language, while the label is the
  // translated text for display. Code that looks for a certain entry should compare names.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* value) = 0;
  // The id is good for this request alone and is meant to be given back through
  // put_SelectedCommandId. Do not store it as a constant; the name is what lasts.
  virtual HRESULT STDMETHODCALLTYPE get_CommandId(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Icon(IStream** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) = 0;
  // Enabled and checked can be set on items that the program made with CreateContextMenuItem; the
  // engine's own items are read-only in this respect.
  virtual HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* value) = 0;
  // For a SUBMENU item, a collection of the same type as the top level, so code that walks a menu
  // can call itself on it. Filling it is how a program gives its own submenu entries.
  virtual HRESULT STDMETHODCALLTYPE get_Children(ICoreWebView2ContextMenuItemCollection** value) = 0;
  // Raised on the item itself, so a separate handler is registered for each entry the program
  // adds. The item has to live until the menu is done for the choice to be heard.
  virtual HRESULT STDMETHODCALLTYPE add_CustomItemSelected(
      ICoreWebView2CustomItemSelectedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_CustomItemSelected(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuItem,
                0x7aed49e3, 0xa93f, 0x497a, 0x81, 0x1c, 0x74, 0x9c, 0x6b, 0x6b, 0x6c, 0x65)

struct ICoreWebView2ContextMenuItemCollection : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) = 0;
  // Indexes run from 0 to Count - 1. The item is returned with a reference to release, also when a
  // loop is just looking for one name.
  virtual HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                                    ICoreWebView2ContextMenuItem** value) = 0;
  // The items after it move down by one: when index 2 is removed, the old 3 becomes 2. A loop that
  // removes as it goes should run from the end, or not advance after a removal.
  virtual HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) = 0;
  // Inserting at the present count adds at the end: with 5 items, index 5 makes the new one last.
  // A smaller index pushes the item there and those after it up by one.
  virtual HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32 index,
                                                       ICoreWebView2ContextMenuItem* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuItemCollection,
                0xf562a2f5, 0xc415, 0x45cf, 0xb9, 0x09, 0xd4, 0xb7, 0xc1, 0xe2, 0x76, 0xd3)

struct ICoreWebView2ContextMenuTarget : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsEditable(BOOL* value) = 0;
  // FALSE means that the click was in an embedded frame. get_PageUri still names the main document
  // then, and get_FrameUri the one that was clicked.
  virtual HRESULT STDMETHODCALLTYPE get_IsRequestedForMainFrame(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PageUri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FrameUri(LPWSTR* value) = 0;
  // The Has getters tell whether the string getter that follows has anything to give. Ask them
  // first, so that an image without a link is not treated as a link with an empty address.
  virtual HRESULT STDMETHODCALLTYPE get_HasLinkUri(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LinkUri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HasLinkText(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LinkText(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HasSourceUri(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SourceUri(LPWSTR* value) = 0;
  // Selected text and a link can be present together, since the target describes what lies under
  // the pointer from several sides. Test them separately and not as alternatives.
  virtual HRESULT STDMETHODCALLTYPE get_HasSelection(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SelectionText(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuTarget,
                0xb8611d99, 0xeed6, 0x4f3f, 0x90, 0x2c, 0xa1, 0x98, 0x50, 0x2a, 0xd4, 0x72)

struct ICoreWebView2CustomItemSelectedEventHandler : public IUnknown {
  // The sender is the chosen item, so one handler can serve several entries by asking for its
  // command id; args holds no data. Work that may close the view should be posted from here, as in
  // the other handlers.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2ContextMenuItem* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CustomItemSelectedEventHandler,
                0x49e1d0bc, 0xfe9e, 0x4481, 0xb7, 0xc2, 0x32, 0x32, 0x4a, 0xa2, 0x19, 0x98)
