#include "address_space.hpp"

#include <windows.h>

#include <cstddef>
#include <cstring>

namespace startup_probe {
namespace {

// Windows refuses a thread whose stack reservation finds no free range with
// ERROR_NOT_ENOUGH_MEMORY. Taking all of a 64-bit address space is not practical under wine,
// whose reservations cost time in proportion to their size (minutes for the whole of it), so
// the probe answers for the system instead: a request for the context worker's reservation is
// refused as Windows would refuse it; any other thread starts as usual, and a worker asked for
// with another size or without the reservation flag would start, and be seen running.
HANDLE WINAPI refuse_large_stacks(SECURITY_ATTRIBUTES* security, SIZE_T stack_size,
                                  LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                                  DWORD* thread_id) {
  if (stack_size >= SIZE_T(8) << 20 && (flags & STACK_SIZE_PARAM_IS_A_RESERVATION)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // kernel32's own, not through the import table that now leads here.
  const auto create = reinterpret_cast<decltype(&CreateThread)>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateThread")));
  return create(security, stack_size, start, parameter, flags, thread_id);
}

// The slot of the program's import table through which it calls kernel32's CreateThread.
FARPROC* create_thread_slot() {
  auto* base = reinterpret_cast<std::byte*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       import->Name != 0; ++import) {
    if (_stricmp(reinterpret_cast<char*>(base + import->Name), "kernel32.dll") != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), "CreateThread") == 0)
        return reinterpret_cast<FARPROC*>(&slots->u1.Function);
    }
  }
  return nullptr;
}

}  // namespace

void leave_no_room_for_the_worker_stack() {
  FARPROC* slot = create_thread_slot();
  if (slot == nullptr) return;  // then the worker starts, and the test sees the builder run
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  *slot = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&refuse_large_stacks));
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace startup_probe
