// Loaded first, and written so that any browser can read it: a browser older
// than the page supports gets one sentence saying so, rather than a script
// error. What it checks is what the page cannot do without: modules,
// container queries for its text size, Object.hasOwn for its worker, and
// WebAssembly, which a current browser may have switched off.
"use strict";

// Empties the log, the page's opening and what was typed after it, for a game
// that does not start or a new one, and leaves it neither busy nor quiet. The
// page's error report and its log clear it so too.
function clearLog() {
    var log = document.getElementById("log");
    while (log.firstChild !== document.getElementById("prompt")) {
        log.removeChild(log.firstChild);
    }
    log.removeAttribute("aria-busy");
    log.removeAttribute("aria-live");
}

(function () {
    var current =
        "noModule" in document.createElement("script") &&
        // eslint-disable-next-line es-x/no-object-hasown -- only asks whether it is there
        typeof Object.hasOwn === "function" &&
        window.CSS !== undefined &&
        CSS.supports("container-type", "inline-size");
    // A current browser may have WebAssembly switched off, as Lockdown Mode
    // does in Safari, or as a policy may: a newer one would not help there.
    var missing = !current
        ? "Ta gra potrzebuje nowszej przeglądarki: Safari 16, Chrome 105, Firefox 110 albo nowszej."
        : typeof WebAssembly !== "object"
          ? "Ta gra potrzebuje WebAssembly, które ta przeglądarka ma wyłączone, zwykle przez tryb blokady " +
            "(Lockdown Mode) na iPhonie, iPadzie lub Macu: można z niego wyłączyć tę stronę."
          : null;
    var status = document.getElementById("status");
    var log = document.getElementById("log");
    if (missing === null) {
        // The opening is the page's until the game runs and reads.
        log.setAttribute("aria-busy", "true");
        status.textContent = "Wczytywanie gry…";
        return;
    }
    // No menu that cannot be answered.
    clearLog();
    document.documentElement.setAttribute("data-unsupported", "");
    status.textContent = missing;
})();
