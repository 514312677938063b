// An engine DLL without the export the runtime loader looks for.
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT CreateWebViewEnvironmentWithOptions() { return E_FAIL; }
