#pragma once
// A setting of the record this shell does not carry out: turned on, the product would silently
// lack it, so the build stops and says why.

namespace contextgen {

struct UnsupportedSetting {
  bool on;
  const char* key;
  const char* reason;
};

}  // namespace contextgen
