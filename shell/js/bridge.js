// The global script interface. Evaluated in every frame before the page's own scripts, with
// `post` bound by the shell to that frame; the shell learns the caller from the frame itself.
(function (post) {
  "use strict";
  function bytesOf(args) {
    if (args instanceof ArrayBuffer) return new Uint8Array(args);
    if (ArrayBuffer.isView(args)) return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    return null;
  }
  function invoke(command, args = {}) {
    return new Promise(function (resolve, reject) {
      const bytes = bytesOf(args);
      const payload = bytes !== null ? bytes : JSON.stringify(args);
      if (payload === undefined) throw new TypeError("arguments cannot be sent as JSON");
      post(String(command), payload, resolve, reject);
    });
  }
  Object.defineProperty(window, "__CASEMENT__", {
    value: { invoke: invoke },
    enumerable: false,
    writable: false,
    configurable: false,
  });
})
