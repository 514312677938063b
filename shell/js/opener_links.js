// Hands clicks on links to other origins that would open a new browsing context to the
// system's default handler instead of the web view.
(function () {
  "use strict";
  const casement = window.__CASEMENT__;
  if (!casement) return;
  const invoke = casement.invoke;
  const schemes = new Set(["http:", "https:", "mailto:", "tel:"]);

  function nearestAnchor(event) {
    for (const node of event.composedPath()) {
      if (typeof node.tagName === "string" && node.tagName.toUpperCase() === "A") return node;
    }
    return null;
  }

  function addressOf(anchor) {
    const href = anchor.href;
    // An SVG anchor's href is an animated string.
    const text = typeof href === "string" ? href : href && href.baseVal;
    if (!text) return null;
    try {
      return new URL(text, document.baseURI);
    } catch (_) {
      return null;
    }
  }

  window.addEventListener("click", function (event) {
    if (event.defaultPrevented) return;
    if (event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = nearestAnchor(event);
    if (!anchor) return;
    const url = addressOf(anchor);
    if (!url) return;
    const target = typeof anchor.target === "string" ? anchor.target : anchor.target && anchor.target.baseVal;
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    if (url.origin === window.location.origin) return;
    if (!schemes.has(url.protocol)) return;
    event.preventDefault();
    invoke("plugin:opener|open_url", { url: url.href }).catch(function () {});
  });
})();
