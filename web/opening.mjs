// Writes the game's opening into the page, so that a player sees the game
// before any script has run: plays the staged module as the page plays it,
// with the page's own run of the game, until it first waits for the player,
// and puts what it wrote into PAGE's log, laid out as the log lays it out.
//
//   node opening.mjs STAGE_DIR PAGE OUTPUT
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [stage, page, output] = process.argv.slice(2);
const from = (path) => import(pathToFileURL(join(stage, path)));
const [{ Keyboard, play }, { instantiate }, { opening }] = await Promise.all(
    ["run.js", "vendor/asyncify-wasm/asyncify.js", "log.js"].map(from),
);
const failed = (reason) => {
    console.error(`${output}: no opening for the page, since ${reason}`);
    process.exit(1);
};

const module = await WebAssembly.compile(await readFile(join(stage, "moon-survival.wasm")));
let written = "";
// The game's first wait: its opening is all written, and the game is left
// paused there.
const opened = await new Promise((resolve) => {
    play({ module, instantiate }, new Keyboard(), {
        output: (bytes, text) => (written += text),
        error: (bytes, text) => failed(`the game wrote an error: ${text}`),
        reading: () => {},
        waiting: () => resolve(written),
    }).then(
        () => failed("the game ended without waiting for the player"),
        (error) => failed(`the game failed: ${error.message}`),
    );
});
if (opened === "") {
    failed("the game wrote nothing before it waited");
}

const marker = "<!-- the game's opening -->";
const html = await readFile(page, "utf8");
if (!html.includes(marker)) {
    failed(`${page} has no ${marker}`);
}
// As it is, whatever it holds: a replacement string would read `$&` and such.
await writeFile(output, html.replace(marker, () => opening(opened)));
process.exit(0);
