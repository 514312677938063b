// Runs one plug-in page script only in documents the policy lets call its command. WebView2
// runs every added script in every document, so the document decides for itself, when it is
// made and before any script of the page: its own origin and those of the frames around it are
// what the engine has set, and no page script has run yet that could change how they read.
(function (rule, script) {
  "use strict";
  function isLocal() {
    if (self.origin !== rule.localOrigin) return false;
    const ancestors = self.location.ancestorOrigins;
    if (!ancestors) return self === self.top;
    for (let i = 0; i < ancestors.length; i++) if (ancestors[i] !== rule.localOrigin) return false;
    return true;
  }
  if (rule.local && isLocal()) script();
})
