// Taken once while the module is evaluated: the shell installs its global object before any page
// script runs, and without it the form is left to the browser's own submission.
const { invoke } = window.__CASEMENT__;

let greetInputEl;
let greetMsgEl;

async function greet() {
  // The reply echoes user input, so it is set as text and never parsed as markup.
  greetMsgEl.textContent = await invoke("greet", { name: greetInputEl.value });
}

window.addEventListener("DOMContentLoaded", () => {
  greetInputEl = document.querySelector("#greet-input");
  greetMsgEl = document.querySelector("#greet-msg");
  document.querySelector("#greet-form").addEventListener("submit", (e) => {
    e.preventDefault();
    greet();
  });
});
