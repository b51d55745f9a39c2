// The offline copy: once the game has loaded, the browser keeps a copy of the
// site so that it plays offline, and looks for a new version at every load
// rather than now and then; a new version takes over on its own once all of
// it has downloaded, for the next load. Where there can be no worker (a page
// not served over HTTPS or from this machine, a private window, a sandboxed
// frame), or no network, the page plays on; nothing about the copy may stop
// a game that runs. The game does not wait for the page's load, but this
// does: WebKit may miss a new version looked for while the page still loads.
export function updateOfflineCopy() {
    const update = async () => {
        try {
            const registration = await navigator.serviceWorker?.register("service-worker.js");
            await registration?.update();
        } catch {
            // Online only.
        }
    };
    if (document.readyState === "complete") {
        update();
    } else {
        addEventListener("load", update, { once: true });
    }
}
