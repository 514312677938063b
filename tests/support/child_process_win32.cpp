// The child-process runner on Windows: standard error through a pipe, the exit code as status.
#include "child_process.hpp"

#include "win32/utf8.hpp"

#include <windows.h>

#include <memory>
#include <stdexcept>

namespace test_support {
namespace {

using casement::win32::wide;

struct CloseHandleDeleter {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandleDeleter>;

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + " failed: error " + std::to_string(GetLastError()));
}

// One argument as the C runtime's parser reads it back: quoted, with backslashes before a quote
// doubled and the quote escaped.
std::wstring quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean. One before a quote
    // becomes three, two for itself and one to escape the quote; one before a letter stays one.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// The environment block without the named variables.
std::wstring environment_without(const std::vector<std::string>& unset_env) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  // The block is a run of NUL-ended strings closed by an empty one, so each step skips the text
  // and its NUL.
  for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    bool drop = false;
    // Names are compared with their "=" and without regard to case, as Windows treats them: PATH
    // drops "Path=..." but not "PATHEXT=...". The length counts the name's bytes, so names are
    // expected to be ASCII.
    for (const auto& name : unset_env)
      drop |= CompareStringOrdinal(text.c_str(), static_cast<int>(std::min(text.size(), name.size() + 1)),
                                   (wide(name) + L"=").c_str(), static_cast<int>(name.size() + 1),
                                   TRUE) == CSTR_EQUAL;
    if (!drop) block += text + L'\0';
  }
  FreeEnvironmentStringsW(strings);
  return block + L'\0';
}

}  // namespace

std::filesystem::path bin_dir() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

Exit run_program(const std::filesystem::path& program, std::vector<std::string> args,
                 const std::vector<std::string>& unset_env) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) fail("CreatePipe");
  Handle reader(read_end), writer(write_end);
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);  // the child gets the write end only
  // STARTF_USESTDHANDLES sets all three standard handles, so input and output need somewhere to
  // go; the inheritable NUL device serves both.
  Handle null(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, OPEN_EXISTING, 0, nullptr));

  // The program's path comes first because the child reads it as argv[0]. CreateProcessW may write
  // into this buffer, so it has to be a modifiable string.
  std::wstring command_line = quoted(program.wstring());
  for (const auto& arg : args) command_line += L" " + quoted(wide(arg));
  std::wstring environment = environment_without(unset_env);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null.get();
  startup.hStdOutput = null.get();
  startup.hStdError = write_end;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.wstring().c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process))
    fail("CreateProcessW");
  Handle child(process.hProcess);
  CloseHandle(process.hThread);
  writer.reset();  // the pipe ends when the child's copy closes

  // Reading comes before waiting: a child that fills the pipe stops until someone reads it, and
  // waiting first would hang both. ReadFile fails once the last write end is closed, which ends
  // the loop.
  Exit exit;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) exit.err.append(buffer, got);
  WaitForSingleObject(child.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.get(), &code);
  // Codes above the int range turn negative: an access violation, 0xC0000005, is reported as
  // -1073741819.
  exit.status = static_cast<int>(code);
  return exit;
}

}  // namespace test_support
