// Checks Casement's own WebView2 declarations (shell/src/win32/webview2.hpp) against the published
// interface ids and vtable slots in fixtures/webview2-interfaces.txt. A slip in the hand-written
// header would otherwise show only as a call landing in the wrong method of the real runtime.
//
// For every declared interface: its id equals the fixture's; every method sits in the slot the
// fixture gives it, with the fixture's parameters read by the fixture's conventions (pointer
// levels, strings, scalars, enums); every fixture slot is declared; nothing is declared past the
// last slot. Every fixture interface must be declared. Run: webview2_layout_test <fixture>.

#include "win32/webview2.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// ---- The declarations, read from the header itself -------------------------------------------

// What one parameter looks like: "*" per pointer level, then W (const wchar_t), w (wchar_t),
// iN (integer of N bytes), fN (floating point), e (enumeration), c (struct or interface), v (void).
template <class T>
std::string shape() {
  // Pointers are peeled first, one "*" per call, until something else is left: const wchar_t*
  // becomes "*" + shape<const wchar_t>() = "*W", and wchar_t** becomes "**w". A const on the
  // pointer itself is dropped, since is_pointer_v and remove_pointer_t both see through it.
  if constexpr (std::is_pointer_v<T>) {
    return "*" + shape<std::remove_pointer_t<T>>();
  } else if constexpr (std::is_same_v<std::remove_cv_t<T>, wchar_t>) {
    // wchar_t is an integral type too, so this test has to come before is_integral_v; otherwise
    // both string kinds would read "i2" and an input string could no longer be told from an output
    // one. This is the one place where const counts.
    return std::is_const_v<T> ? "W" : "w";
  } else if constexpr (std::is_enum_v<T>) {
    // The enumeration's name and underlying type are left out, because fixture_shape() can say no
    // more than "e" either.
    return "e";
  } else if constexpr (std::is_floating_point_v<T>) {
    // A double gives "f8", the shape the fixture table has for f64.
    return "f" + std::to_string(sizeof(T));
  } else if constexpr (std::is_integral_v<T>) {
    // Only the width is kept, not the sign: BOOL, INT32 and UINT32 all give "i4", and the fixture
    // table folds its integer names the same way.
    return "i" + std::to_string(sizeof(T));
  } else if constexpr (std::is_void_v<T>) {
    // Reached through a pointer for a real parameter: void** gives "**v".
    return "v";
  } else {
    // Whatever is left is a class type. A RECT passed by value gives "c", a pointer to an
    // interface "*c", and an out-parameter for an interface "**c".
    return "c";
  }
}

// One method as the compiled header has it. The return type is not stored because declared()
// accepts only functions returning HRESULT; a method with another return type does not compile
// there.
struct DeclaredMethod {
  // Spelled as in the header, with get_ or put_ still in front; fixture_name() translates it when
  // the two sides are compared.
  std::string name;
  // Counted from the start of the whole vtable, not from the interface's own methods. IUnknown
  // fills slots 0 to 2, so the first method of an interface derived straight from it has slot 3.
  int slot;  // -1: not a virtual function at all
  // One shape<T>() string per parameter in declaration order, without the implicit this.
  std::vector<std::string> parameters;
};

// GCC follows the Itanium C++ ABI on this target too: a pointer to a virtual member function
// holds 1 + the function's byte offset in the vtable, and a zero this-adjustment for these
// single-inheritance interfaces. The vtable's first entry is QueryInterface, as COM requires.
template <class C, class... Args>
DeclaredMethod declared(const char* name, HRESULT (C::*member)(Args...)) {
  // Two words laid out like the ABI's member pointer, so that its parts can be read as plain
  // integers.
  struct {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } raw;
  // Stops the build where member pointers have another size, since the copy below would then read
  // too much or too little.
  static_assert(sizeof raw == sizeof member);
  // A member pointer cannot be cast to an integer, so its bytes are copied.
  std::memcpy(&raw, &member, sizeof raw);
  // For a non-virtual function ptr holds the code address, whose low bit is clear, so the low bit
  // tells the two kinds apart. A non-zero adj would mean the method lives in a second base's
  // vtable, where a slot number could not be compared with the fixture's.
  const bool is_virtual = (raw.ptr & 1) != 0 && raw.adj == 0;
  // With 8-byte pointers, slot 3 lies at byte 24 and is stored as 25: (25 - 1) / 8 = 3. With
  // 4-byte pointers it is stored as 13, and (13 - 1) / 4 gives 3 again.
  const int slot = is_virtual ? static_cast<int>((raw.ptr - 1) / sizeof(void*)) : -1;
  // The pack expands from left to right, so the shapes keep the parameter order that
  // same_parameters() relies on. A method without parameters gets an empty list.
  return {name, slot, {shape<Args>()...}};
}

// Left undefined on purpose of the match: only the specialization for pointers to members has a
// type, so anything else fails to compile.
template <class M>
struct member_function;
// For a pointer to a member function, F is the bare function type with its return type, parameters
// and calling convention. CASEMENT_OVERRIDE uses it to redeclare a method without repeating its
// signature.
template <class C, class F>
struct member_function<F C::*> {
  using type = F;
};
// Saves the typename and ::type at the place of use inside the macro.
template <class M>
using member_function_t = typename member_function<M>::type;

// Each interface's methods with its bases' methods, in any order: the slots come from the
// declarations. The probes below fail to compile when a list misses a declared method.
#define ICoreWebView2EnvironmentOptions_METHODS(X) X(get_AdditionalBrowserArguments) \
  X(put_AdditionalBrowserArguments) X(get_Language) X(put_Language) \
  X(get_TargetCompatibleBrowserVersion) X(put_TargetCompatibleBrowserVersion) \
  X(get_AllowSingleSignOnUsingOSPrimaryAccount) X(put_AllowSingleSignOnUsingOSPrimaryAccount)
// Not chained to ICoreWebView2EnvironmentOptions: this interface derives straight from IUnknown,
// as its row in INTERFACES says, so its two methods start again at slot 3.
#define ICoreWebView2EnvironmentOptions4_METHODS(X) X(GetCustomSchemeRegistrations) \
  X(SetCustomSchemeRegistrations)
#define ICoreWebView2CustomSchemeRegistration_METHODS(X) X(get_SchemeName) X(get_TreatAsSecure) \
  X(put_TreatAsSecure) X(GetAllowedOrigins) X(SetAllowedOrigins) X(get_HasAuthorityComponent) \
  X(put_HasAuthorityComponent)
// A callback interface: the program implements it and the runtime calls it. Its single Invoke
// follows IUnknown's three methods, in slot 3.
#define ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_METHODS(X) X(Invoke)
// Root of the environment chain. Its five methods take slots 3 to 7, which makes 8 the first slot
// ICoreWebView2Environment2 can call its own.
#define ICoreWebView2Environment_METHODS(X) X(CreateCoreWebView2Controller) \
  X(CreateWebResourceResponse) X(get_BrowserVersionString) X(add_NewBrowserVersionAvailable) \
  X(remove_NewBrowserVersionAvailable)
// A derived list begins by expanding its base's list with the same X. The inherited names are
// needed: without them the probe would leave those methods pure and the build would stop.
#define ICoreWebView2Environment2_METHODS(X) ICoreWebView2Environment_METHODS(X) \
  X(CreateWebResourceRequest)
#define ICoreWebView2Environment3_METHODS(X) ICoreWebView2Environment2_METHODS(X) \
  X(CreateCoreWebView2CompositionController) X(CreateCoreWebView2PointerInfo)
#define ICoreWebView2Environment4_METHODS(X) ICoreWebView2Environment3_METHODS(X) \
  X(GetAutomationProviderForWindow)
#define ICoreWebView2Environment5_METHODS(X) ICoreWebView2Environment4_METHODS(X) \
  X(add_BrowserProcessExited) X(remove_BrowserProcessExited)
#define ICoreWebView2Environment6_METHODS(X) ICoreWebView2Environment5_METHODS(X) \
  X(CreatePrintSettings)
#define ICoreWebView2Environment7_METHODS(X) ICoreWebView2Environment6_METHODS(X) \
  X(get_UserDataFolder)
#define ICoreWebView2Environment8_METHODS(X) ICoreWebView2Environment7_METHODS(X) \
  X(add_ProcessInfosChanged) X(remove_ProcessInfosChanged) X(GetProcessInfos)
// End of the chain: 17 methods counting the inherited ones, in slots 3 to 19. A method added to
// any earlier link moves this one.
#define ICoreWebView2Environment9_METHODS(X) ICoreWebView2Environment8_METHODS(X) \
  X(CreateContextMenuItem)
#define ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_METHODS(X) X(Invoke)
// These 23 methods take slots 3 to 25, so the two that ICoreWebView2Controller2 adds belong in 26
// and 27.
#define ICoreWebView2Controller_METHODS(X) X(get_IsVisible) X(put_IsVisible) X(get_Bounds) \
  X(put_Bounds) X(get_ZoomFactor) X(put_ZoomFactor) X(add_ZoomFactorChanged) \
  X(remove_ZoomFactorChanged) X(SetBoundsAndZoomFactor) X(MoveFocus) X(add_MoveFocusRequested) \
  X(remove_MoveFocusRequested) X(add_GotFocus) X(remove_GotFocus) X(add_LostFocus) \
  X(remove_LostFocus) X(add_AcceleratorKeyPressed) X(remove_AcceleratorKeyPressed) \
  X(get_ParentWindow) X(put_ParentWindow) X(NotifyParentWindowPositionChanged) X(Close) \
  X(get_CoreWebView2)
#define ICoreWebView2Controller2_METHODS(X) ICoreWebView2Controller_METHODS(X) \
  X(get_DefaultBackgroundColor) X(put_DefaultBackgroundColor)
// Nine getter and setter pairs in slots 3 to 20. ICoreWebView2Settings2 goes on at 21 and
// ICoreWebView2Settings3 at 23.
#define ICoreWebView2Settings_METHODS(X) X(get_IsScriptEnabled) X(put_IsScriptEnabled) \
  X(get_IsWebMessageEnabled) X(put_IsWebMessageEnabled) X(get_AreDefaultScriptDialogsEnabled) \
  X(put_AreDefaultScriptDialogsEnabled) X(get_IsStatusBarEnabled) X(put_IsStatusBarEnabled) \
  X(get_AreDevToolsEnabled) X(put_AreDevToolsEnabled) X(get_AreDefaultContextMenusEnabled) \
  X(put_AreDefaultContextMenusEnabled) X(get_AreHostObjectsAllowed) X(put_AreHostObjectsAllowed) \
  X(get_IsZoomControlEnabled) X(put_IsZoomControlEnabled) X(get_IsBuiltInErrorPageEnabled) \
  X(put_IsBuiltInErrorPageEnabled)
#define ICoreWebView2Settings2_METHODS(X) ICoreWebView2Settings_METHODS(X) X(get_UserAgent) \
  X(put_UserAgent)
#define ICoreWebView2Settings3_METHODS(X) ICoreWebView2Settings2_METHODS(X) \
  X(get_AreBrowserAcceleratorKeysEnabled) X(put_AreBrowserAcceleratorKeysEnabled)
// The longest list of its own and the root of the ICoreWebView2_N chain: 58 methods in slots 3 to
// 60. One method too many or too few in the header here shifts the slots of all the later
// versions.
#define ICoreWebView2_METHODS(X) X(get_Settings) X(get_Source) X(Navigate) X(NavigateToString) \
  X(add_NavigationStarting) X(remove_NavigationStarting) X(add_ContentLoading) \
  X(remove_ContentLoading) X(add_SourceChanged) X(remove_SourceChanged) X(add_HistoryChanged) \
  X(remove_HistoryChanged) X(add_NavigationCompleted) X(remove_NavigationCompleted) \
  X(add_FrameNavigationStarting) X(remove_FrameNavigationStarting) X(add_FrameNavigationCompleted) \
  X(remove_FrameNavigationCompleted) X(add_ScriptDialogOpening) X(remove_ScriptDialogOpening) \
  X(add_PermissionRequested) X(remove_PermissionRequested) X(add_ProcessFailed) \
  X(remove_ProcessFailed) X(AddScriptToExecuteOnDocumentCreated) \
  X(RemoveScriptToExecuteOnDocumentCreated) X(ExecuteScript) X(CapturePreview) X(Reload) \
  X(PostWebMessageAsJson) X(PostWebMessageAsString) X(add_WebMessageReceived) \
  X(remove_WebMessageReceived) X(CallDevToolsProtocolMethod) X(get_BrowserProcessId) \
  X(get_CanGoBack) X(get_CanGoForward) X(GoBack) X(GoForward) X(GetDevToolsProtocolEventReceiver) \
  X(Stop) X(add_NewWindowRequested) X(remove_NewWindowRequested) X(add_DocumentTitleChanged) \
  X(remove_DocumentTitleChanged) X(get_DocumentTitle) X(AddHostObjectToScript) \
  X(RemoveHostObjectFromScript) X(OpenDevToolsWindow) X(add_ContainsFullScreenElementChanged) \
  X(remove_ContainsFullScreenElementChanged) X(get_ContainsFullScreenElement) \
  X(add_WebResourceRequested) X(remove_WebResourceRequested) X(AddWebResourceRequestedFilter) \
  X(RemoveWebResourceRequestedFilter) X(add_WindowCloseRequested) X(remove_WindowCloseRequested)
// Seven more methods, in slots 61 to 67. The interfaces after it build on this list in the same
// way, each from the version just before.
#define ICoreWebView2_2_METHODS(X) ICoreWebView2_METHODS(X) X(add_WebResourceResponseReceived) \
  X(remove_WebResourceResponseReceived) X(NavigateWithWebResourceRequest) X(add_DOMContentLoaded) \
  X(remove_DOMContentLoaded) X(get_CookieManager) X(get_Environment)
#define ICoreWebView2_3_METHODS(X) ICoreWebView2_2_METHODS(X) X(TrySuspend) X(Resume) \
  X(get_IsSuspended) X(SetVirtualHostNameToFolderMapping) X(ClearVirtualHostNameToFolderMapping)
#define ICoreWebView2_4_METHODS(X) ICoreWebView2_3_METHODS(X) X(add_FrameCreated) \
  X(remove_FrameCreated) X(add_DownloadStarting) X(remove_DownloadStarting)
#define ICoreWebView2_5_METHODS(X) ICoreWebView2_4_METHODS(X) X(add_ClientCertificateRequested) \
  X(remove_ClientCertificateRequested)
#define ICoreWebView2_6_METHODS(X) ICoreWebView2_5_METHODS(X) X(OpenTaskManagerWindow)
#define ICoreWebView2_7_METHODS(X) ICoreWebView2_6_METHODS(X) X(PrintToPdf)
#define ICoreWebView2_8_METHODS(X) ICoreWebView2_7_METHODS(X) X(add_IsMutedChanged) \
  X(remove_IsMutedChanged) X(get_IsMuted) X(put_IsMuted) X(add_IsDocumentPlayingAudioChanged) \
  X(remove_IsDocumentPlayingAudioChanged) X(get_IsDocumentPlayingAudio)
#define ICoreWebView2_9_METHODS(X) ICoreWebView2_8_METHODS(X) \
  X(add_IsDefaultDownloadDialogOpenChanged) X(remove_IsDefaultDownloadDialogOpenChanged) \
  X(get_IsDefaultDownloadDialogOpen) X(OpenDefaultDownloadDialog) X(CloseDefaultDownloadDialog) \
  X(get_DefaultDownloadDialogCornerAlignment) X(put_DefaultDownloadDialogCornerAlignment) \
  X(get_DefaultDownloadDialogMargin) X(put_DefaultDownloadDialogMargin)
#define ICoreWebView2_10_METHODS(X) ICoreWebView2_9_METHODS(X) X(add_BasicAuthenticationRequested) \
  X(remove_BasicAuthenticationRequested)
#define ICoreWebView2_11_METHODS(X) ICoreWebView2_10_METHODS(X) \
  X(CallDevToolsProtocolMethodForSession) X(add_ContextMenuRequested) \
  X(remove_ContextMenuRequested)
#define ICoreWebView2_12_METHODS(X) ICoreWebView2_11_METHODS(X) X(add_StatusBarTextChanged) \
  X(remove_StatusBarTextChanged) X(get_StatusBarText)
#define ICoreWebView2_13_METHODS(X) ICoreWebView2_12_METHODS(X) X(get_Profile)
#define ICoreWebView2_14_METHODS(X) ICoreWebView2_13_METHODS(X) \
  X(add_ServerCertificateErrorDetected) X(remove_ServerCertificateErrorDetected) \
  X(ClearServerCertificateErrorActions)
#define ICoreWebView2_15_METHODS(X) ICoreWebView2_14_METHODS(X) X(add_FaviconChanged) \
  X(remove_FaviconChanged) X(get_FaviconUri) X(GetFavicon)
#define ICoreWebView2_16_METHODS(X) ICoreWebView2_15_METHODS(X) X(Print) X(ShowPrintUI) \
  X(PrintToPdfStream)
#define ICoreWebView2_17_METHODS(X) ICoreWebView2_16_METHODS(X) X(PostSharedBufferToScript)
#define ICoreWebView2_18_METHODS(X) ICoreWebView2_17_METHODS(X) X(add_LaunchingExternalUriScheme) \
  X(remove_LaunchingExternalUriScheme)
#define ICoreWebView2_19_METHODS(X) ICoreWebView2_18_METHODS(X) X(get_MemoryUsageTargetLevel) \
  X(put_MemoryUsageTargetLevel)
#define ICoreWebView2_20_METHODS(X) ICoreWebView2_19_METHODS(X) X(get_FrameId)
#define ICoreWebView2_21_METHODS(X) ICoreWebView2_20_METHODS(X) X(ExecuteScriptWithResult)
// The end of the chain expands to 122 methods in slots 3 to 124, of which only the last two, 123
// and 124, are its own.
#define ICoreWebView2_22_METHODS(X) ICoreWebView2_21_METHODS(X) \
  X(AddWebResourceRequestedFilterWithRequestSourceKinds) \
  X(RemoveWebResourceRequestedFilterWithRequestSourceKinds)
// Frames form a chain of their own that starts at IUnknown, not at ICoreWebView2. These eight
// methods take slots 3 to 10.
#define ICoreWebView2Frame_METHODS(X) X(get_Name) X(add_NameChanged) X(remove_NameChanged) \
  X(AddHostObjectToScriptWithOrigins) X(RemoveHostObjectFromScript) X(add_Destroyed) \
  X(remove_Destroyed) X(get_IsDestroyed)
// Several names here also occur in ICoreWebView2, but in other slots: add_NavigationStarting is
// slot 11 in this interface and slot 7 in that one. The names are looked up through Interface, so
// the two are never confused.
#define ICoreWebView2Frame2_METHODS(X) ICoreWebView2Frame_METHODS(X) X(add_NavigationStarting) \
  X(remove_NavigationStarting) X(add_ContentLoading) X(remove_ContentLoading) \
  X(add_NavigationCompleted) X(remove_NavigationCompleted) X(add_DOMContentLoaded) \
  X(remove_DOMContentLoaded) X(ExecuteScript) X(PostWebMessageAsJson) X(PostWebMessageAsString) \
  X(add_WebMessageReceived) X(remove_WebMessageReceived)
#define ICoreWebView2Frame3_METHODS(X) ICoreWebView2Frame2_METHODS(X) X(add_PermissionRequested) \
  X(remove_PermissionRequested)
#define ICoreWebView2Frame4_METHODS(X) ICoreWebView2Frame3_METHODS(X) X(PostSharedBufferToScript)
#define ICoreWebView2Frame5_METHODS(X) ICoreWebView2Frame4_METHODS(X) X(get_FrameId)
#define ICoreWebView2Frame6_METHODS(X) ICoreWebView2Frame5_METHODS(X) X(add_ScreenCaptureStarting) \
  X(remove_ScreenCaptureStarting)
// The full frame chain comes to 29 methods, slots 3 to 31.
#define ICoreWebView2Frame7_METHODS(X) ICoreWebView2Frame6_METHODS(X) X(add_FrameCreated) \
  X(remove_FrameCreated)
#define ICoreWebView2FrameInfo_METHODS(X) X(get_Name) X(get_Source)
#define ICoreWebView2FrameCreatedEventArgs_METHODS(X) X(get_Frame)
#define ICoreWebView2FrameCreatedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2FrameChildFrameCreatedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2FrameDestroyedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2FrameWebMessageReceivedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2FrameNavigationStartingEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2WebMessageReceivedEventArgs_METHODS(X) X(get_Source) X(get_WebMessageAsJson) \
  X(TryGetWebMessageAsString)
#define ICoreWebView2WebMessageReceivedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_METHODS(X) X(Invoke)
#define ICoreWebView2ExecuteScriptCompletedHandler_METHODS(X) X(Invoke)
#define ICoreWebView2WebResourceRequest_METHODS(X) X(get_Uri) X(put_Uri) X(get_Method) \
  X(put_Method) X(get_Content) X(put_Content) X(get_Headers)
#define ICoreWebView2WebResourceResponse_METHODS(X) X(get_Content) X(put_Content) X(get_Headers) \
  X(get_StatusCode) X(put_StatusCode) X(get_ReasonPhrase) X(put_ReasonPhrase)
#define ICoreWebView2HttpRequestHeaders_METHODS(X) X(GetHeader) X(GetHeaders) X(Contains) \
  X(SetHeader) X(RemoveHeader) X(GetIterator)
#define ICoreWebView2HttpResponseHeaders_METHODS(X) X(AppendHeader) X(Contains) X(GetHeader) \
  X(GetHeaders) X(GetIterator)
#define ICoreWebView2WebResourceRequestedEventArgs_METHODS(X) X(get_Request) X(get_Response) \
  X(put_Response) X(GetDeferral) X(get_ResourceContext)
#define ICoreWebView2WebResourceRequestedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2Deferral_METHODS(X) X(Complete)
#define ICoreWebView2NavigationStartingEventArgs_METHODS(X) X(get_Uri) X(get_IsUserInitiated) \
  X(get_IsRedirected) X(get_RequestHeaders) X(get_Cancel) X(put_Cancel) X(get_NavigationId)
#define ICoreWebView2NavigationStartingEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2NavigationCompletedEventArgs_METHODS(X) X(get_IsSuccess) \
  X(get_WebErrorStatus) X(get_NavigationId)
#define ICoreWebView2NavigationCompletedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2NewWindowRequestedEventArgs_METHODS(X) X(get_Uri) X(put_NewWindow) \
  X(get_NewWindow) X(put_Handled) X(get_Handled) X(get_IsUserInitiated) X(GetDeferral) \
  X(get_WindowFeatures)
#define ICoreWebView2NewWindowRequestedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2PermissionRequestedEventArgs_METHODS(X) X(get_Uri) X(get_PermissionKind) \
  X(get_IsUserInitiated) X(get_State) X(put_State) X(GetDeferral)
#define ICoreWebView2PermissionRequestedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2DownloadStartingEventArgs_METHODS(X) X(get_DownloadOperation) X(get_Cancel) \
  X(put_Cancel) X(get_ResultFilePath) X(put_ResultFilePath) X(get_Handled) X(put_Handled) \
  X(GetDeferral)
#define ICoreWebView2DownloadStartingEventHandler_METHODS(X) X(Invoke)
// Resume and get_Uri are used by other interfaces as well. A bare name is enough in these lists,
// because the macro passed as X adds the interface.
#define ICoreWebView2DownloadOperation_METHODS(X) X(add_BytesReceivedChanged) \
  X(remove_BytesReceivedChanged) X(add_EstimatedEndTimeChanged) X(remove_EstimatedEndTimeChanged) \
  X(add_StateChanged) X(remove_StateChanged) X(get_Uri) X(get_ContentDisposition) X(get_MimeType) \
  X(get_TotalBytesToReceive) X(get_BytesReceived) X(get_EstimatedEndTime) X(get_ResultFilePath) \
  X(get_State) X(get_InterruptReason) X(Cancel) X(Pause) X(Resume) X(get_CanResume)
#define ICoreWebView2ServerCertificateErrorDetectedEventArgs_METHODS(X) X(get_ErrorStatus) \
  X(get_RequestUri) X(get_ServerCertificate) X(get_Action) X(put_Action) X(GetDeferral)
#define ICoreWebView2ServerCertificateErrorDetectedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2DocumentTitleChangedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2WindowCloseRequestedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2ContentLoadingEventArgs_METHODS(X) X(get_IsErrorPage) X(get_NavigationId)
#define ICoreWebView2ContentLoadingEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2AcceleratorKeyPressedEventArgs_METHODS(X) X(get_KeyEventKind) \
  X(get_VirtualKey) X(get_KeyEventLParam) X(get_PhysicalKeyStatus) X(get_Handled) X(put_Handled)
#define ICoreWebView2AcceleratorKeyPressedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2ProcessFailedEventArgs_METHODS(X) X(get_ProcessFailedKind)
#define ICoreWebView2ProcessFailedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2ContextMenuRequestedEventHandler_METHODS(X) X(Invoke)
#define ICoreWebView2ContextMenuRequestedEventArgs_METHODS(X) X(get_MenuItems) \
  X(get_ContextMenuTarget) X(get_Location) X(put_SelectedCommandId) X(get_SelectedCommandId) \
  X(put_Handled) X(get_Handled) X(GetDeferral)
#define ICoreWebView2ContextMenuItem_METHODS(X) X(get_Name) X(get_Label) X(get_CommandId) \
  X(get_ShortcutKeyDescription) X(get_Icon) X(get_Kind) X(put_IsEnabled) X(get_IsEnabled) \
  X(put_IsChecked) X(get_IsChecked) X(get_Children) X(add_CustomItemSelected) \
  X(remove_CustomItemSelected)
#define ICoreWebView2ContextMenuItemCollection_METHODS(X) X(get_Count) X(GetValueAtIndex) \
  X(RemoveValueAtIndex) X(InsertValueAtIndex)
#define ICoreWebView2ContextMenuTarget_METHODS(X) X(get_Kind) X(get_IsEditable) \
  X(get_IsRequestedForMainFrame) X(get_PageUri) X(get_FrameUri) X(get_HasLinkUri) X(get_LinkUri) \
  X(get_HasLinkText) X(get_LinkText) X(get_HasSourceUri) X(get_SourceUri) X(get_HasSelection) \
  X(get_SelectionText)
#define ICoreWebView2CustomItemSelectedEventHandler_METHODS(X) X(Invoke)

// The table that drives both the compile-time probes and the run-time list. The second column is
// the direct base: the probe checks that it is a base at all, and compare() checks it against the
// fixture. A new interface needs a row here and a _METHODS list with the same name in front; an
// interface the fixture has and this table lacks is reported by check().
#define INTERFACES(Y) \
  Y(ICoreWebView2EnvironmentOptions, IUnknown) \
  Y(ICoreWebView2EnvironmentOptions4, IUnknown) \
  Y(ICoreWebView2CustomSchemeRegistration, IUnknown) \
  Y(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, IUnknown) \
  Y(ICoreWebView2Environment, IUnknown) \
  Y(ICoreWebView2Environment2, ICoreWebView2Environment) \
  Y(ICoreWebView2Environment3, ICoreWebView2Environment2) \
  Y(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, IUnknown) \
  Y(ICoreWebView2Controller, IUnknown) \
  Y(ICoreWebView2Controller2, ICoreWebView2Controller) \
  Y(ICoreWebView2Settings, IUnknown) \
  Y(ICoreWebView2Settings2, ICoreWebView2Settings) \
  Y(ICoreWebView2Settings3, ICoreWebView2Settings2) \
  Y(ICoreWebView2, IUnknown) \
  Y(ICoreWebView2_2, ICoreWebView2) \
  Y(ICoreWebView2_3, ICoreWebView2_2) \
  Y(ICoreWebView2_4, ICoreWebView2_3) \
  Y(ICoreWebView2_5, ICoreWebView2_4) \
  Y(ICoreWebView2_6, ICoreWebView2_5) \
  Y(ICoreWebView2_7, ICoreWebView2_6) \
  Y(ICoreWebView2_8, ICoreWebView2_7) \
  Y(ICoreWebView2_9, ICoreWebView2_8) \
  Y(ICoreWebView2_10, ICoreWebView2_9) \
  Y(ICoreWebView2_11, ICoreWebView2_10) \
  Y(ICoreWebView2_12, ICoreWebView2_11) \
  Y(ICoreWebView2_13, ICoreWebView2_12) \
  Y(ICoreWebView2_14, ICoreWebView2_13) \
  Y(ICoreWebView2_15, ICoreWebView2_14) \
  Y(ICoreWebView2_16, ICoreWebView2_15) \
  Y(ICoreWebView2_17, ICoreWebView2_16) \
  Y(ICoreWebView2_18, ICoreWebView2_17) \
  Y(ICoreWebView2_19, ICoreWebView2_18) \
  Y(ICoreWebView2_20, ICoreWebView2_19) \
  Y(ICoreWebView2_21, ICoreWebView2_20) \
  Y(ICoreWebView2_22, ICoreWebView2_21) \
  Y(ICoreWebView2Frame, IUnknown) \
  Y(ICoreWebView2Frame2, ICoreWebView2Frame) \
  Y(ICoreWebView2Frame3, ICoreWebView2Frame2) \
  Y(ICoreWebView2Frame4, ICoreWebView2Frame3) \
  Y(ICoreWebView2Frame5, ICoreWebView2Frame4) \
  Y(ICoreWebView2Frame6, ICoreWebView2Frame5) \
  Y(ICoreWebView2Frame7, ICoreWebView2Frame6) \
  Y(ICoreWebView2FrameInfo, IUnknown) \
  Y(ICoreWebView2FrameCreatedEventArgs, IUnknown) \
  Y(ICoreWebView2FrameCreatedEventHandler, IUnknown) \
  Y(ICoreWebView2FrameChildFrameCreatedEventHandler, IUnknown) \
  Y(ICoreWebView2FrameDestroyedEventHandler, IUnknown) \
  Y(ICoreWebView2FrameWebMessageReceivedEventHandler, IUnknown) \
  Y(ICoreWebView2FrameNavigationStartingEventHandler, IUnknown) \
  Y(ICoreWebView2WebMessageReceivedEventArgs, IUnknown) \
  Y(ICoreWebView2WebMessageReceivedEventHandler, IUnknown) \
  Y(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, IUnknown) \
  Y(ICoreWebView2ExecuteScriptCompletedHandler, IUnknown) \
  Y(ICoreWebView2WebResourceRequest, IUnknown) \
  Y(ICoreWebView2WebResourceResponse, IUnknown) \
  Y(ICoreWebView2HttpRequestHeaders, IUnknown) \
  Y(ICoreWebView2HttpResponseHeaders, IUnknown) \
  Y(ICoreWebView2WebResourceRequestedEventArgs, IUnknown) \
  Y(ICoreWebView2WebResourceRequestedEventHandler, IUnknown) \
  Y(ICoreWebView2Deferral, IUnknown) \
  Y(ICoreWebView2NavigationStartingEventArgs, IUnknown) \
  Y(ICoreWebView2NavigationStartingEventHandler, IUnknown) \
  Y(ICoreWebView2NavigationCompletedEventArgs, IUnknown) \
  Y(ICoreWebView2NavigationCompletedEventHandler, IUnknown) \
  Y(ICoreWebView2NewWindowRequestedEventArgs, IUnknown) \
  Y(ICoreWebView2NewWindowRequestedEventHandler, IUnknown) \
  Y(ICoreWebView2PermissionRequestedEventArgs, IUnknown) \
  Y(ICoreWebView2PermissionRequestedEventHandler, IUnknown) \
  Y(ICoreWebView2DownloadStartingEventArgs, IUnknown) \
  Y(ICoreWebView2DownloadStartingEventHandler, IUnknown) \
  Y(ICoreWebView2DownloadOperation, IUnknown) \
  Y(ICoreWebView2ServerCertificateErrorDetectedEventArgs, IUnknown) \
  Y(ICoreWebView2ServerCertificateErrorDetectedEventHandler, IUnknown) \
  Y(ICoreWebView2DocumentTitleChangedEventHandler, IUnknown) \
  Y(ICoreWebView2WindowCloseRequestedEventHandler, IUnknown) \
  Y(ICoreWebView2ContentLoadingEventArgs, IUnknown) \
  Y(ICoreWebView2ContentLoadingEventHandler, IUnknown) \
  Y(ICoreWebView2AcceleratorKeyPressedEventArgs, IUnknown) \
  Y(ICoreWebView2AcceleratorKeyPressedEventHandler, IUnknown) \
  Y(ICoreWebView2ProcessFailedEventArgs, IUnknown) \
  Y(ICoreWebView2ProcessFailedEventHandler, IUnknown) \
  Y(ICoreWebView2Environment4, ICoreWebView2Environment3) \
  Y(ICoreWebView2Environment5, ICoreWebView2Environment4) \
  Y(ICoreWebView2Environment6, ICoreWebView2Environment5) \
  Y(ICoreWebView2Environment7, ICoreWebView2Environment6) \
  Y(ICoreWebView2Environment8, ICoreWebView2Environment7) \
  Y(ICoreWebView2Environment9, ICoreWebView2Environment8) \
  Y(ICoreWebView2ContextMenuRequestedEventHandler, IUnknown) \
  Y(ICoreWebView2ContextMenuRequestedEventArgs, IUnknown) \
  Y(ICoreWebView2ContextMenuItem, IUnknown) \
  Y(ICoreWebView2ContextMenuItemCollection, IUnknown) \
  Y(ICoreWebView2ContextMenuTarget, IUnknown) \
  Y(ICoreWebView2CustomItemSelectedEventHandler, IUnknown)

// One row of INTERFACES turned into data, with the id and slots the compiler worked out from the
// header.
struct DeclaredInterface {
  std::string name;
  // The text of the table's second column. The probe's is_base_of_v would accept a more distant
  // base too, so the comparison of this name with the fixture is the narrower test.
  std::string base;
  // Taken by __uuidof from the id attached to the type, the same one that code using __uuidof
  // would hand to QueryInterface.
  GUID iid;
  // Inherited methods are included with their slots in the full vtable; IUnknown's own three are
  // not listed.
  std::vector<DeclaredMethod> methods;
};

// Expects a vector called methods and an alias called Interface where it is expanded. For an
// inherited method &Interface::m has the type of a pointer into the base that declares it, so
// declared() deduces C as that base; the slot is the same in either class.
#define CASEMENT_DECLARED_METHOD(m) methods.push_back(declared(#m, &Interface::m));
// Declared through its function type, which takes no "override"; it overrides all the same.
#define CASEMENT_OVERRIDE(m) member_function_t<decltype(&Interface::m)> m;

// A probe overrides every listed method and nothing else, so it is abstract exactly when the
// header declares a method the list lacks: a method the checks below would never see.
#define CASEMENT_PROBE(I, B)                                                                      \
  struct Probe_##I final : I {                                                                  \
    using Interface = I;                                                                        \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override;                          \
    ULONG STDMETHODCALLTYPE AddRef() override;                                                  \
    ULONG STDMETHODCALLTYPE Release() override;                                                 \
    I##_METHODS(CASEMENT_OVERRIDE)                                                              \
  };                                                                                            \
  static_assert(!std::is_abstract_v<Probe_##I>, #I " declares a method missing from its list"); \
  static_assert(std::is_base_of_v<B, I>);
// Runs entirely in the compiler. No probe object is ever made, so the overrides need no bodies.
INTERFACES(CASEMENT_PROBE)

#define CASEMENT_DECLARED_INTERFACE(I, B)                   \
  [] {                                                      \
    using Interface = I;                                    \
    std::vector<DeclaredMethod> methods;                    \
    I##_METHODS(CASEMENT_DECLARED_METHOD)                   \
    return DeclaredInterface{#I, #B, __uuidof(I), methods}; \
  }(),

std::vector<DeclaredInterface> declared_interfaces() {
  // Each row becomes a lambda called on the spot, which gives it a scope of its own for Interface
  // and methods. The rows end in a comma, and an initializer list allows one after the last.
  return {INTERFACES(CASEMENT_DECLARED_INTERFACE)};
}

// ---- The fixture -------------------------------------------------------------------------------

struct FixtureMethod {
  // Trimmed, so the indentation that marks a method line does not show up in messages.
  std::string line;  // as written, for messages
  // In the fixture's spelling: "Settings" here stands against get_Settings in the header.
  std::string name;
  // Holds "?" where the type was not understood, which shape<T>() never produces.
  std::vector<std::string> parameters;  // shapes, as in shape<T>()
};

// One interface line with the method lines below it.
struct FixtureInterface {
  // Lower-case hex without braces, as the pattern in read_fixture() captures it; text_of() writes
  // the declared id in the same form so that plain string comparison works.
  std::string iid;
  std::string base;
  // The first and last slot are both inclusive and number the whole vtable. The defaults, 0 and
  // -1, describe an empty range until an interface line is read.
  int first = 0;
  int last = -1;
  // Keyed by slot, which makes repeated and absent slots easy to find and keeps the messages in
  // vtable order.
  std::map<int, FixtureMethod> methods;
};

// What could be read and what went wrong in reading it. Reading does not stop at a bad line, so
// one run can report several.
struct Fixture {
  std::map<std::string, FixtureInterface> interfaces;
  std::vector<std::string> errors;
};

// Strips spaces only; a tab counts as text.
std::string trim(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  const auto end = text.find_last_not_of(' ');
  // Empty or blank text has no first character to find. Without this return, substr() would be
  // given npos as its start and throw.
  if (begin == std::string_view::npos) return {};
  // For "  a b " begin is 2 and end is 4, so three characters are taken: "a b". The inner space
  // stays.
  return std::string(text.substr(begin, end - begin + 1));
}

// Parameters separated by the commas outside angle brackets ("Ref< I, >" is one parameter).
std::vector<std::string> split_parameters(std::string_view list) {
  std::vector<std::string> parts;
  std::string part;
  // How many angle brackets are open at the current character.
  int depth = 0;
  for (const char c : list) {
    // Each comparison counts as 0 or 1, so "<" adds one, ">" takes one away and other characters
    // change nothing.
    depth += (c == '<') - (c == '>');
    // In "a: Ref<X, Y>, b: u32" the first comma comes at depth 1 and stays in the part; the second
    // comes at depth 0 and ends it. The result is "a: Ref<X, Y>" and "b: u32".
    if (c == ',' && depth == 0) {
      parts.push_back(trim(part));
      part.clear();
    } else {
      part += c;
    }
  }
  // The last parameter has no comma after it and is still waiting in part.
  parts.push_back(trim(part));
  // An empty list "()" leaves one empty part and a trailing comma another. Neither is a parameter,
  // and counting them would make the lengths differ from the declaration.
  std::erase(parts, std::string());
  return parts;
}

// The fixture's conventions: "&T" is T passed as C++ passes it (by value for RECT, a pointer for
// PCWSTR), "*mut T" and "*const T" a pointer to T, Ref<I> and Option<I> an interface pointer,
// a token an EventRegistrationToken struct, c_void an untyped pointer.
std::optional<std::string> fixture_shape(std::string_view type, bool token) {
  // The trimmed copy owns the characters t looks at, so it has to stay alive for the rest of the
  // function.
  const std::string text = trim(type);
  std::string_view t = text;
  // The reference itself adds no level: "&RECT" gives "c" and "&PCWSTR" gives "*W".
  if (t.starts_with("&")) return fixture_shape(t.substr(1), token);
  for (const std::string_view pointer : {"*mut ", "*const "}) {
    if (t.starts_with(pointer)) {
      const auto inner = fixture_shape(t.substr(pointer.size()), token);
      // "*mut PWSTR" becomes "*" + "*w" = "**w", what shape<T>() gives for wchar_t**. An unknown
      // inner type makes the whole type unknown, so no half-read shape gets through.
      return inner ? std::optional<std::string>("*" + *inner) : std::nullopt;
    }
  }
  // The name between the brackets is not looked at, since shape<T>() does not tell interfaces
  // apart either. Behind a pointer, "*mut Option<X>" gives "**c".
  if (t.starts_with("Ref<") || t.starts_with("Option<")) return "*c";
  // Has to come before the table, which would answer "i8". The flag is passed down through the
  // pointers, so "i64" becomes "c" for a remove_ method and "*mut i64" becomes "*c" for an add_
  // method.
  if (token && t == "i64") return "c";
  // Built once, on the first call that gets this far. The keys view string literals, so they stay
  // valid.
  static const std::map<std::string_view, std::string_view> scalars = {
      {"PCWSTR", "*W"}, {"PWSTR", "*w"},  {"BOOL", "i4"},  {"HRESULT", "i4"}, {"i32", "i4"},
      {"u32", "i4"},    {"i64", "i8"},    {"u64", "i8"},   {"f64", "f8"},     {"HWND", "*c"},
      {"RECT", "c"},    {"POINT", "c"},   {"VARIANT", "c"}, {"COREWEBVIEW2_COLOR", "c"},
      {"COREWEBVIEW2_PHYSICAL_KEY_STATUS", "c"},
      {"c_void", "v"},
  };
  // The table goes before the prefix test below: COREWEBVIEW2_COLOR and
  // COREWEBVIEW2_PHYSICAL_KEY_STATUS are structs and would be taken for enumerations there.
  if (const auto found = scalars.find(t); found != scalars.end()) return std::string(found->second);
  // A name with this prefix that the table does not list is read as an enumeration. A new struct
  // with the prefix therefore needs an entry above.
  if (t.starts_with("COREWEBVIEW2_")) return "e";
  // read_fixture() turns this into an error with the line number instead of guessing a shape.
  return std::nullopt;
}

// Goes through the text once, attaching method lines to the interface line above them, and only
// then looks for gaps, because a missing slot cannot be known before the interface's lines have
// ended.
Fixture read_fixture(std::istream& in) {
  // Captures the name, the id, the base, and the first and last own slot, as in "... derives
  // IUnknown; own slots 3..60".
  static const std::regex interface_line(R"(^(\w+) IID \{([0-9a-f-]{36})\} )"
                                         R"(derives (\w+); own slots (\d+)\.\.(\d+)$)");
  // At least one leading space is required, which keeps method lines apart from interface lines.
  // The groups are slot, name, parameter list and the optional result, as in "  3 Settings() ->
  // Result<X>".
  static const std::regex method_line(R"(^ +(\d+) (\w+)\((.*)\)( -> Result<\w+>)?$)");
  // Splits "token: i64" into name and type. A parameter that does not match is taken as a type
  // without a name.
  static const std::regex named_parameter(R"(^(\w+): (.*)$)");
  Fixture fixture;
  // Null until the first interface line. It points into the map, which is fine while more
  // interfaces are added because std::map does not move its elements.
  FixtureInterface* current = nullptr;
  std::string line;
  // Counts blank and comment lines as well, so the number in a message is the one an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    // A carriage return left on the line would keep both line patterns from matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "fixture line " + std::to_string(number) + ": ";
    std::smatch m;
    // Skipped lines leave current alone, so a comment or a blank line may stand between an
    // interface and its methods.
    if (line.empty() || line.starts_with("#")) continue;
    if (std::regex_match(line, m, interface_line)) {
      // Creates the entry, or finds it if the name has come before; the assignment that follows
      // then starts it afresh with no methods.
      current = &fixture.interfaces[m[1]];
      *current = {m[2], m[3], std::stoi(m[4]), std::stoi(m[5]), {}};
    } else if (std::regex_match(line, m, method_line) && current) {
      // The parameter list starts empty and is filled below, one shape per parameter.
      FixtureMethod method{trim(line), m[2], {}};
      // The string made from the match lives until split_parameters() returns, and the parts it
      // returns are copies, so nothing in the loop refers to the temporary.
      for (const auto& parameter : split_parameters(m[3].str())) {
        std::smatch p;
        const bool named = std::regex_match(parameter, p, named_parameter);
        // The type alone cannot show that an i64 stands for an EventRegistrationToken; the
        // parameter's name does.
        const bool token = named && p[1] == "token";
        const auto shape = fixture_shape(named ? p[2].str() : parameter, token);
        if (!shape) fixture.errors.push_back(where + "unknown parameter type in: " + parameter);
        // The "?" keeps the later parameters in their places, so the message from compare() still
        // lines up with the declaration.
        method.parameters.push_back(shape.value_or("?"));
      }
      // A result in the fixture is a last out-parameter in the COM signature. "Settings() ->
      // Result<X>" has no written parameters but reads "(**c)", as a getter taking an interface
      // pointer's address does.
      if (m[4].matched) method.parameters.push_back("**c");
      // The pattern lets only digits through, so there is always a number to convert.
      const int slot = std::stoi(m[1]);
      // With own slots 3..5, a line for slot 2 or 6 is an error, and so is a second line for slot
      // 4.
      if (slot < current->first || slot > current->last || current->methods.contains(slot)) {
        fixture.errors.push_back(where + "slot " + m[1].str() + " is outside its interface's own "
                                 "slots or given twice");
      }
      // Stored even after an error, so that reading goes on; the recorded error already makes the
      // run fail.
      current->methods[slot] = method;
    } else {
      // Also reached by a method line that comes before any interface line, since current is still
      // null there.
      fixture.errors.push_back(where + "not an interface or method line: " + line);
    }
  }
  for (const auto& [name, entry] : fixture.interfaces) {
    // With own slots 3..5 and lines for 3 and 5 only, this reports slot 4. compare() counts on it
    // and stays silent about such a slot.
    for (int slot = entry.first; slot <= entry.last; ++slot) {
      if (!entry.methods.contains(slot)) {
        fixture.errors.push_back(name + ": no fixture line for slot " + std::to_string(slot));
      }
    }
  }
  return fixture;
}

// ---- The comparison ----------------------------------------------------------------------------

std::string text_of(const GUID& id) {
  // The text is 8 + 4 + 4 + 4 + 12 digits and four hyphens, 36 characters, and one more for the
  // terminating zero.
  char text[37];
  // The widths keep leading zeros, so a Data1 of 0x1a is written "0000001a", and %x writes lower
  // case as in the fixture. The first two bytes of Data4 form the fourth group and the other six
  // the last one.
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

// The fixture names a getter get_X "X" and a setter put_X "SetX".
std::string fixture_name(std::string_view declared) {
  if (declared.starts_with("get_")) return std::string(declared.substr(4));
  if (declared.starts_with("put_")) return "Set" + std::string(declared.substr(4));
  // Names starting with add_ or remove_ and plain method names have to agree letter for letter.
  return std::string(declared);
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  // The separator is left out while the text is empty, that is, before the first part. {"*W",
  // "i4"} gives "(*W, i4)" and an empty list gives "()".
  for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
  return "(" + text + ")";
}

// The fixture leaves some pointers untyped (c_void); a pointer to a struct or interface fits.
bool fits(const std::string& declared, const std::string& fixture) {
  if (declared == fixture) return true;
  // For the fixture's "**v" the last letter is replaced, giving "**c", so the number of pointer
  // levels still has to agree. It works one way only: a void* in the header does not fit a typed
  // pointer in the fixture.
  return fixture.ends_with("*v") && declared == fixture.substr(0, fixture.size() - 1) + "c";
}

bool same_parameters(const std::vector<std::string>& declared,
                     const std::vector<std::string>& fixture) {
  // Lists of different length are unequal at once. The declared list has to come first, because
  // fits() treats its two arguments differently.
  return std::ranges::equal(declared, fixture, fits);
}

// Collects the differences of one interface instead of stopping at the first, since a single
// misplaced method usually disturbs the ones after it too.
std::vector<std::string> compare(const DeclaredInterface& declared,
                                 const FixtureInterface& expected) {
  std::vector<std::string> problems;
  const std::string& name = declared.name;
  if (text_of(declared.iid) != expected.iid) {
    problems.push_back(name + ": id {" + text_of(declared.iid) + "}, the fixture has {" +
                       expected.iid + "}");
  }
  if (declared.base != expected.base) {
    problems.push_back(name + ": derives " + declared.base + ", the fixture says " + expected.base);
  }
  // The own slots for which a declared method was found; the last loop looks for those left over.
  std::set<int> declared_slots;
  for (const auto& method : declared.methods) {
    const std::string what = name + "::" + method.name;
    // Such a method has no slot to look up. The slot it should have filled may turn up again below
    // as not declared.
    if (method.slot < 0) {
      problems.push_back(what + ": not a virtual function");
      continue;
    }
    // ICoreWebView2_2 lists 58 inherited methods in slots 3 to 60 while its own begin at 61, so
    // those 58 are passed over here.
    if (method.slot < expected.first) continue;  // a base's method, checked with the base
    const auto found = expected.methods.find(method.slot);
    if (found == expected.methods.end()) {
      // Too high a slot means that the header declares more methods than the fixture knows, or
      // that an extra one before it has pushed it down.
      if (method.slot > expected.last) {
        problems.push_back(what + ": in slot " + std::to_string(method.slot) +
                           ", past the fixture's last slot " + std::to_string(expected.last));
      }
      continue;  // a slot missing from the fixture is reported with the fixture
    }
    // Marked before the name is checked, so a wrong method in a slot gives one message and not a
    // second one saying that nothing is declared there.
    declared_slots.insert(method.slot);
    const FixtureMethod& fixed = found->second;
    // The parameters are compared only when the names agree; otherwise they would belong to two
    // different methods. If two neighbours are swapped in the header, both slots are reported
    // here.
    if (fixture_name(method.name) != fixed.name) {
      problems.push_back(what + ": in slot " + std::to_string(method.slot) +
                         ", where the fixture has \"" + fixed.line + "\"");
    } else if (!same_parameters(method.parameters, fixed.parameters)) {
      // Shows both sides as shapes along with the fixture's own line, so it can be seen which
      // parameter was read differently.
      problems.push_back(what + ": parameters " + joined(method.parameters) + ", the fixture's \"" +
                         fixed.line + "\" reads " + joined(fixed.parameters));
    }
  }
  // The opposite direction: the loop above starts from the declared methods and cannot notice one
  // that is absent.
  for (const auto& [slot, fixed] : expected.methods) {
    if (!declared_slots.contains(slot)) {
      problems.push_back(name + ": nothing declared for \"" + fixed.line + "\"");
    }
  }
  return problems;
}

std::vector<std::string> check(const std::vector<DeclaredInterface>& declared,
                               const Fixture& fixture) {
  // Errors from reading come first and count as mismatches, so a fixture that was only partly
  // understood cannot pass.
  std::vector<std::string> problems = fixture.errors;
  // Collects the declared names for the second loop, which looks for fixture interfaces without a
  // declaration.
  std::set<std::string> names;
  for (const auto& entry : declared) {
    names.insert(entry.name);
    const auto expected = fixture.interfaces.find(entry.name);
    if (expected == fixture.interfaces.end()) {
      problems.push_back(entry.name + ": declared, but not in the fixture");
      // There is nothing to compare with, so the missing entry is the only message for this
      // interface.
      continue;
    }
    // The vector compare() returns lives as long as the loop, so its strings can be moved out.
    for (auto& problem : compare(entry, expected->second)) problems.push_back(std::move(problem));
  }
  for (const auto& [name, entry] : fixture.interfaces) {
    if (!names.contains(name)) problems.push_back(name + ": in the fixture, but not declared");
  }
  return problems;
}

}  // namespace

// The exit status is 0 when everything agrees, 1 when something differs and 2 when the check could
// not be run.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: webview2_layout_test <webview2-interfaces.txt>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  // Without this test an unreadable file would look like an empty fixture, and each declared
  // interface would be reported as not in it.
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const auto declared = declared_interfaces();
  // The fixture is a temporary that lasts until check() returns; the problems are strings of their
  // own and do not refer to it.
  const auto problems = check(declared, read_fixture(in));
  // The text goes in as an argument and not as the format, because it quotes fixture lines that
  // may contain anything.
  for (const auto& problem : problems) std::printf("MISMATCH %s\n", problem.c_str());
  // Inherited methods are counted again for each derived interface: the three
  // ICoreWebView2Settings versions alone add 18 + 20 + 22 = 60.
  std::size_t methods = 0;
  for (const auto& entry : declared) methods += entry.methods.size();
  std::printf("%zu interfaces, %zu listed methods (bases included): %zu mismatches\n",
              declared.size(), methods, problems.size());
  return problems.empty() ? 0 : 1;
}
