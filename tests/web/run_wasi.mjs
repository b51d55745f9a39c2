// Runs a WASI command module under Node's own WASI, on this process's standard
// streams, with no arguments and an empty environment, and exits with its status.
// With --paused, it plays the module as the page does, with the page's own
// run of the game from STAGE_DIR, except that every read of standard input
// pauses the game and is answered in a later task, with a single character:
// so the game pauses wherever it can read, mid-word and at the end of input
// too.
//
//   node run_wasi.mjs MODULE.wasm
//   node run_wasi.mjs --paused STAGE_DIR MODULE.wasm
import { readFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { WASI } from "node:wasi";

const paused = process.argv[2] === "--paused";
const [stage, path] = paused ? process.argv.slice(3) : [null, process.argv[2]];
const module = await WebAssembly.compile(await readFile(path));
if (paused) {
    const { Keyboard, play } = await import(pathToFileURL(join(stage, "run.js")));
    const { instantiate } = await import(pathToFileURL(join(stage, "vendor/asyncify-wasm/asyncify.js")));
    const input = [...readFileSync(0, "utf8")];
    const keyboard = new Keyboard();
    process.exitCode = await play({ module, instantiate }, keyboard, {
        output: (bytes) => process.stdout.write(Buffer.from(bytes)),
        error: (bytes) => process.stderr.write(Buffer.from(bytes)),
        reading: () => {},
        // Nothing at all, once the input is over: its end.
        waiting: () => setTimeout(() => keyboard.send(input.shift() ?? "")),
    });
} else {
    const wasi = new WASI({ version: "preview1", args: [], env: {}, returnOnExit: true });
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
    process.exitCode = wasi.start(instance);
}
