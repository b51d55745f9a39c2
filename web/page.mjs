// Writes the page as it ships, which a player sees whole at its first paint,
// before any script has run and with nothing else to fetch first. Into PAGE's
// log goes the game's opening: the staged module played as the page plays it,
// with the page's own run of the game, until it first waits for the player,
// laid out as the log lays it out. In place of the link to the style sheet
// goes the style itself, and the page's own policy allows that style alone,
// by its SHA-256: a page whose style is not the one it was built with is
// shown unstyled.
//
//   node page.mjs STAGE_DIR PAGE OUTPUT
import { createHash } from "node:crypto";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [stage, page, output] = process.argv.slice(2);
const from = (path) => import(pathToFileURL(join(stage, path)));
const [{ Keyboard, play }, { instantiate }, { opening }] = await Promise.all(
    ["run.js", "vendor/asyncify-wasm/asyncify.js", "log.js"].map(from),
);
const failed = (reason) => {
    console.error(`${output}: no page, since ${reason}`);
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

const style = await readFile(join(stage, "style.css"), "utf8");
if (/<\/style/i.test(style)) {
    failed("the style would end its element early");
}
const hash = `'sha256-${createHash("sha256").update(style).digest("base64")}'`;
// Each written as it is, whatever it holds: a replacement string would read
// `$&` and such.
let html = await readFile(page, "utf8");
for (const [marker, text] of [
    ["<!-- the game's opening -->", opening(opened)],
    ['<link rel="stylesheet" href="style.css">', `<style>${style}</style>`],
    ["style-src 'self'", `style-src ${hash}`],
]) {
    if (!html.includes(marker)) {
        failed(`${page} has no ${marker}`);
    }
    html = html.replace(marker, () => text);
}
await writeFile(output, html);
process.exit(0);
