#pragma once
// The stand-in WebView2 engine's side channel to the test that loaded it: what the test wants it
// to answer, and what it saw. Plain C data: the DLL and the test each link their own C++ runtime.

#include <windows.h>

struct StandInScheme {
  wchar_t name[64];
  BOOL has_authority_component;
  BOOL treat_as_secure;
  UINT32 allowed_origin_count;
  wchar_t allowed_origins[4][128];
};

struct StandInRecord {
  int calls;             // of CreateWebViewEnvironmentWithOptionsInternal
  int handler_calls;     // of the completion handler's Invoke
  int runtime_type;
  wchar_t user_data_folder[MAX_PATH];
  HRESULT options4;      // the options' answer to QueryInterface for ICoreWebView2EnvironmentOptions4
  HRESULT registrations; // GetCustomSchemeRegistrations' answer
  UINT32 scheme_count;
  StandInScheme schemes[4];
  // References the stand-in took on the host's objects (options, their registrations, the
  // handler) and has not released: zero once a call has returned.
  long references_held;
  long environments_alive;
  // The stand-in's objects of every kind not yet destroyed.
  long objects_alive;
};

// What the next call answers: `returned` from the export itself; when that succeeds, the handler
// gets `completion`, with an environment when `completion` succeeds.
using StandInScriptFunction = void(HRESULT returned, HRESULT completion);
using StandInRecordFunction = const StandInRecord*();

inline constexpr char standin_script_export[] = "StandInScript";
inline constexpr char standin_record_export[] = "StandInRecorded";
