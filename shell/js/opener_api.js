// The opener's page functions on the global script interface.
(function () {
  "use strict";
  const casement = window.__CASEMENT__;
  if (!casement) return;
  const invoke = casement.invoke;
  casement.opener = Object.freeze({
    openUrl: (url, openWith) => invoke("plugin:opener|open_url", { url: url, with: openWith }),
    openPath: (path, openWith) => invoke("plugin:opener|open_path", { path: path, with: openWith }),
    revealItemInDir: (path) => invoke("plugin:opener|reveal_item_in_dir", { path: path }),
  });
})();
