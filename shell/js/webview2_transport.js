// The WebView2 end of the command bridge in one document: binds the global script interface's
// `post` to this frame's own message channel. The shell learns the caller from the engine's
// report of the frame that sent each message, never from the message. Runs when the document is
// made, before the page's scripts: everything it keeps using is taken now, so that a page that
// replaces built-ins later cannot reach what the channel hands back.
(function (shell, install) {
  "use strict";
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const send = webview.postMessage.bind(webview);
  const listen = webview.addEventListener.bind(webview);
  const stringify = JSON.stringify;
  const random = crypto.getRandomValues.bind(crypto);
  const fromCharCode = String.fromCharCode;
  const toBase64 = window.btoa.bind(window);
  const isSafeInteger = Number.isSafeInteger;
  const Words = Uint32Array;

  // The shell names the new document in its window once, before any of its calls.
  send(shell.created);
  if (install === null) return;

  // Calls waiting for their answer, under ids drawn at random so that an answer meant for a
  // document that has since gone from this frame settles nothing in its successor.
  const waiting = Object.create(null);
  function newId() {
    const words = new Words(2);
    let id;
    do {
      random(words);
      id = (words[0] & 0x1fffff) * 0x100000000 + words[1];
    } while (id === 0 || id in waiting);
    return id;
  }

  function base64(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      const end = i + 0x8000 < bytes.length ? i + 0x8000 : bytes.length;
      for (let k = i; k < end; k++) binary += fromCharCode(bytes[k]);
    }
    return toBase64(binary);
  }

  // post(name, payload, resolve, reject): payload is JSON text or a Uint8Array. A call whose
  // UTF-16 units alone are over the limit is over it in UTF-8 too: refused here, before its text
  // is made; the shell measures the rest exactly.
  function post(name, payload, resolve, reject) {
    const units = name.length + (typeof payload === "string" ? payload.length : payload.byteLength);
    if (units > shell.callLimit) {
      reject(shell.oversize);
      return;
    }
    const id = newId();
    const head = '{"id":' + id + ',"cmd":' + stringify(name);
    const text = typeof payload === "string" ? head + ',"args":' + payload + "}"
                                             : head + ',"bytes":"' + base64(payload) + '"}';
    waiting[id] = { resolve: resolve, reject: reject };
    try {
      send(text);
    } catch (error) {
      delete waiting[id];
      throw error;
    }
  }

  // {"id":<id>,"ok":<bool>,"value":<any>}, as the shell posts it to this frame.
  listen("message", function (event) {
    const answer = event.data;
    if (answer === null || typeof answer !== "object" || !isSafeInteger(answer.id)) return;
    const call = waiting[answer.id];
    if (call === undefined) return;
    delete waiting[answer.id];
    (answer.ok === true ? call.resolve : call.reject)(answer.value);
  });

  install(post);
})
