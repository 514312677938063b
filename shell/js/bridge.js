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

  // Page callbacks the shell can call by id (events). Ids are random so that a document cannot
  // guess another's; the table has no prototype and JSON.parse is taken before any page script
  // runs, so a page that replaces built-ins still cannot see what the shell hands a callback.
  const parse = JSON.parse;
  const random = crypto.getRandomValues.bind(crypto);
  const callbacks = Object.create(null);
  function transformCallback(callback, once = false) {
    if (typeof callback !== "function") throw new TypeError("the callback must be a function");
    const slot = new Uint32Array(1);
    do random(slot); while (slot[0] === 0 || slot[0] in callbacks);
    callbacks[slot[0]] = { callback: callback, once: Boolean(once) };
    return slot[0];
  }
  function unregisterCallback(id) {
    delete callbacks[id];
  }
  // Called by the shell with the value as JSON text.
  function runCallback(id, json) {
    const entry = callbacks[id];
    if (entry === undefined) return;
    if (entry.once) delete callbacks[id];
    entry.callback(parse(json));
  }

  // Events between pages. A listener lives until it is removed or its document goes.
  const event = {
    listen(name, handler) {
      const id = transformCallback(handler);
      return invoke("plugin:event|listen", { event: name, handler: id }).then(
        function (eventId) {
          return function unlisten() {
            unregisterCallback(id);
            return invoke("plugin:event|unlisten", { event: name, eventId: eventId });
          };
        },
        function (reason) {
          unregisterCallback(id);
          throw reason;
        });
    },
    emit(name, payload) {
      return invoke("plugin:event|emit", { event: name, payload: payload });
    },
    emitTo(target, name, payload) {
      return invoke("plugin:event|emit_to", { target: target, event: name, payload: payload });
    },
  };
  Object.freeze(event);

  const api = {};
  for (const [key, value] of Object.entries({ invoke, transformCallback, unregisterCallback,
                                               runCallback, event }))
    Object.defineProperty(api, key, { value: value, enumerable: true, writable: false, configurable: false });
  Object.defineProperty(window, "__CASEMENT__", {
    value: api,
    enumerable: false,
    writable: false,
    configurable: false,
  });
})
