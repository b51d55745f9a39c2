// Loaded ahead of the console module, so that a page whose scripts cannot load
// or fail says so in words instead of sitting blank or frozen.
"use strict";

// A failure of one of the page's files (a script, a module that the page
// preloads, the game's own) is given with its address. The style is in the
// page, so it cannot fail to load; one that is not the page's own is refused
// by the page's policy, which leaves the page unstyled but playing. Once the game runs,
// nothing that fails around it (keeping the site offline, storing answers,
// talking to the worker) is a reason to stop it; and a browser too old for
// the page has been told so already.
async function reportPageFailure(reason, url) {
    const { game } = document.getElementById("terminal").dataset;
    if (game === "running" || document.documentElement.dataset.unsupported !== undefined) {
        return;
    }
    // The game does not start on a page that failed.
    document.documentElement.dataset.failed = "";
    document.getElementById("answer").disabled = true;
    document.getElementById("send").disabled = true;
    // However many files fail, the first decides for the whole load.
    loadingAgain ??= loadAgain(url);
    if (!(await loadingAgain)) {
        // No menu that cannot be answered (see check.js).
        clearLog();
        const failure = `Błąd strony: ${reason}`;
        document.getElementById("status").textContent = gameSaved()
            ? `${failure.replace(/\.?$/, ".")} Zapisana gra wróci po ponownym wczytaniu strony.`
            : failure;
    }
}

// When a new version takes over while a page loads, the browser may ask the
// network for the page's files instead of the worker, and the server may hold
// only the new version's. A file that failed to load though the worker in
// charge holds it means just that: the page loads again, from the worker. If
// files fail again at once, the worker's own copy is at fault (a host that
// sent them with the wrong type, say), and loading again would never end. So
// a folder of the site loads again once for the player's load, noted until
// the game runs or the failure is shown.
const loadedAgain = `moon-survival loaded again ${new URL(".", location.href).pathname}`;
let loadingAgain = null;

async function loadAgain(url) {
    let registration;
    try {
        const held = url && navigator.serviceWorker?.controller && (await globalThis.caches?.match(url));
        if (held && sessionStorage.getItem(loadedAgain) === null) {
            sessionStorage.setItem(loadedAgain, "");
            location.reload();
            return true;
        }
        sessionStorage.removeItem(loadedAgain);
        registration = await navigator.serviceWorker?.getRegistration();
    } catch {
        // No worker or no storage here, as in a sandboxed frame, where even
        // asking throws.
    }
    // This may be a broken release, whose module never gets as far as looking
    // for a new version: look now, so that the next load can be one that works.
    registration?.update().catch(() => {});
    return false;
}

new MutationObserver((changes, observer) => {
    if (document.getElementById("terminal").dataset.game === "running") {
        observer.disconnect();
        try {
            sessionStorage.removeItem(loadedAgain);
        } catch {
            // No storage: nothing was noted.
        }
    }
}).observe(document.getElementById("terminal"), { attributeFilter: ["data-game"] });

// Whether this folder has a game saved, which the next load brings back: the
// saved game keeps each under the key "moon-survival FOLDER", or that and a
// space and its own name.
function gameSaved() {
    const folder = `moon-survival ${new URL(".", location.href).pathname}`;
    try {
        return Object.keys(localStorage).some((key) => key === folder || key.startsWith(`${folder} `));
    } catch {
        return false;
    }
}

function reportFileFailure(url) {
    reportPageFailure(`nie udało się wczytać ${url}`, url);
}

addEventListener(
    "error",
    (event) => {
        if (event instanceof ErrorEvent) {
            reportPageFailure(event.message);
        } else if (event.target instanceof HTMLScriptElement || event.target instanceof HTMLLinkElement) {
            // The module's preload is left to the game's own fetch, which says
            // more of it.
            if (!event.target.relList?.contains("preload")) {
                reportFileFailure(event.target.src ?? event.target.href);
            }
        }
    },
    true,
);
addEventListener("unhandledrejection", (event) =>
    reportPageFailure(event.reason instanceof Error ? event.reason.message : event.reason, event.reason?.url),
);
