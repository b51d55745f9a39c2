// Plays the site in a real browser as a person would: each answer is typed
// into the field once its prompt is on screen. Each game's whole console, the
// role="log" text, must equal the terminal view in views/, and, where the
// driver can see them, no page may have an error, a failed request or a
// request to another origin. The same scenarios drive every engine. Given
// NGINX, the site is served by it, in a sub-folder, as a real host would
// serve it, for the scenarios that need nothing held back or missing.
//
//   node browser_test.mjs chrome|firefox|webkit BROWSER_EXECUTABLE SITE_DIR STAGE_DIR NODE_MODULES \
//       CMAKE LAY_OUT_SCRIPT [NGINX]
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test as nodeTest } from "node:test";
import { launch } from "./browsers.mjs";
import { serveNginx, serveSite } from "./site_server.mjs";

const [engine, executable, siteDir, stageDir, nodeModules, cmake, layOut, nginx] = process.argv.slice(2);
// SCENARIO, where it is set, keeps the scenarios whose name it matches.
const chosen = new RegExp(process.env.SCENARIO ?? "");
let matched = 0;
const test = (name, ...rest) =>
    nodeTest(name, ...(chosen.test(name) && ++matched ? rest : [{ skip: "SCENARIO" }, () => {}]));
const views = new URL("views/", import.meta.url);
const readLines = async (url) => (await readFile(url, "utf8")).split("\n").slice(0, -1);
const transcript = (name) => readLines(new URL(`transcripts/${name}.in`, import.meta.url));
const view = (name) => readFile(new URL(`${name}.view`, views), "utf8");

let browser;
let site = null;

before(async () => {
    browser = await launch(engine, executable, nodeModules);
});

// The folders that scenarios made, gone once they have all run.
const made = [];
const folder = async () => made[made.push(await mkdtemp(join(tmpdir(), "moon-survival-site-"))) - 1];

after(async () => {
    await browser?.close();
    site?.close();
    await Promise.all(made.map((path) => rm(path, { recursive: true })));
});

// A fresh page of the site, from a server of its own: a new origin, which no
// worker or copy of the site from an earlier scenario can serve.
async function open({ viewport, held = null, missing = null, ahead = null, served = siteDir, using = browser } = {}) {
    site?.close();
    site = nginx ? await serveNginx(served, nginx) : await serveSite(served);
    Object.assign(site.serving, { held, missing, ahead });
    return using.open(site.url, viewport);
}

// The browser asks for the icons once the page has loaded, so a page that
// is reloaded at its prompt may cut them short (Firefox tells its worker's
// part in that as an error of the page).
const iconsCutShort = new RegExp(
    "^(failed: \\S+/(icon\\.svg|apple-touch-icon\\.png)|" +
        "page error: Failed to load ‘’\\. A ServiceWorker intercepted the request and encountered an unexpected error\\.)$",
);

function noProblems(page, name, allowed = null) {
    if (page.problems !== null) {
        assert.deepEqual(
            page.problems.filter((problem) => !allowed?.test(problem) && !iconsCutShort.test(problem)),
            [],
            name,
        );
    }
}

// A browser may leave a page that a new version takes over while it loads to
// the network for its files, where only the new version's are (Firefox often,
// Chromium rarely); the page then loads again, wholly the new version, and
// what it was still asking for is cut short, as it is for a page reloaded
// while it loads: its scripts and module, or its icons, some
// of them by the worker that was in charge. (Whether every load is styled,
// `loaded` checks.)
const takenOverWhileLoading = new RegExp(
    "^(HTTP 404: \\S+\\.[0-9a-f]{16}\\.\\w+|failed: \\S+(\\.[0-9a-f]{16}\\.\\w+|/vendor/\\S+|/icon\\.svg|/apple-touch-icon\\.png|/manifest\\.webmanifest)|" +
        "console: Failed to load resource: (.* 404 \\(Not Found\\)|net::ERR_FAILED))$",
);

const shown = (page) => page.evaluate(() => document.getElementById("log").textContent);

// Waits until the game has shown its `count`th prompt and waits at it: the
// page's opening shows the first before the game runs, and the log is busy
// from when the page's first script runs until the game reads. (A page that
// is still being parsed has run none, and may be a page that is to load
// again.)
function prompt(page, count) {
    return page.waitFor((count) => {
        const log = document.getElementById("log");
        const text = log.textContent;
        const running = document.getElementById("terminal").dataset.game === "running";
        return text.split("Wpisz numer: ").length > count && /Wpisz numer: \n?$/.test(text) && running && !log.hasAttribute("aria-busy");
    }, count);
}

// Where the field stands against the last prompt's text.
function fieldPlace(page) {
    return page.evaluate(() => {
        const texts = document.createTreeWalker(document.getElementById("log"), NodeFilter.SHOW_TEXT);
        let prompt;
        while (texts.nextNode()) {
            prompt = texts.currentNode.data.includes("Wpisz numer: ") ? texts.currentNode : prompt;
        }
        const range = document.createRange();
        range.setStart(prompt, prompt.data.lastIndexOf("Wpisz numer: "));
        range.setEnd(prompt, prompt.data.lastIndexOf("Wpisz numer: ") + "Wpisz numer: ".length);
        // WebKit may give the line break before it a box of its own.
        const text = [...range.getClientRects()].at(-1);
        const field = document.getElementById("answer").getBoundingClientRect();
        if (field.top >= text.bottom) {
            return "below the prompt";
        }
        return field.left > text.right - 1 ? "after the prompt" : "over the prompt";
    });
}

async function answer(page, text, { button = false } = {}) {
    await page.type(text);
    await (button ? page.click("#send") : page.enter());
}

// Answers each of the prompts after the first `from`.
async function play(page, answers, { from = 0, ...options } = {}) {
    for (const [index, text] of answers.entries()) {
        await prompt(page, from + index + 1);
        await answer(page, text, options);
    }
}

// What the page shows once the game is over.
async function ending(page) {
    await page.waitFor(() => !document.getElementById("again").hidden);
    return page.evaluate(() => ({
        status: document.getElementById("status").textContent,
        fieldDisabled: document.getElementById("answer").disabled,
        focus: document.activeElement.id,
    }));
}
const over = { status: "Gra zakończona.", fieldDisabled: true, focus: "again" };
const resumed = "Wznowiono przerwaną grę. Aby ją zakończyć, wpisz 0 w menu.";
// Said by the game's module and by the page's error report alike.
const comesBack = "Zapisana gra wróci po ponownym wczytaniu strony.";
const notCarried = "Przerwanej gry nie udało się przenieść do tej wersji, więc zaczyna się nowa gra.";
const unsaved = "Gra nie jest już zapisywana na tym urządzeniu, ale toczy się dalej.";
const status = (page) => page.evaluate(() => document.getElementById("status").textContent);

// From now on, what a screen reader hears of the log (each text added while
// it is live and not busy) and each thing the status line says.
const listen = (page) =>
    page.evaluate(() => {
        const [log, status] = ["log", "status"].map((id) => document.getElementById(id));
        Object.assign(window, { heard: "", told: [] });
        new MutationObserver((changes) => {
            if (log.getAttribute("aria-live") !== "off" && !log.hasAttribute("aria-busy")) {
                window.heard += changes.flatMap(({ addedNodes }) => [...addedNodes].map((node) => node.textContent)).join("");
            }
        }).observe(log, { childList: true, subtree: true });
        new MutationObserver(() => window.told.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
    });
const heard = (page) => page.evaluate(() => [window.heard, window.told]);
// Storage refuses every write in the page, or takes them again.
const fill = (page) =>
    page.evaluate(() => {
        window.setItem ??= Storage.prototype.setItem;
        Storage.prototype.setItem = () => {
            throw new DOMException("full", "QuotaExceededError");
        };
    });
const free = (page) => page.evaluate(() => (Storage.prototype.setItem = window.setItem));
// A phone short of memory, which fails to start the game.
const outOfMemory = (page) =>
    page.evaluate(() => {
        WebAssembly.instantiate = async () => {
            throw new RangeError("Out of memory");
        };
    });

test("each ending plays as the module does, a word and wrong numbers in a fight too", async () => {
    for (const name of ["quit", "lost_fight", "won_ship"]) {
        const page = await open();
        await play(page, name === "quit" ? ["0"] : await transcript(name));
        assert.deepEqual(await ending(page), over, name);
        assert.equal(await shown(page), await view(name), name);
        noProblems(page, name);
    }
});

test("the page shows the game's opening before the game runs; answers sent meanwhile are kept, in order, and echoed at once", async () => {
    let release;
    const page = await open({ held: new Promise((resolve) => (release = resolve)) });
    await page.waitFor(() => !document.getElementById("answer").disabled);
    assert.deepEqual([await shown(page), await fieldPlace(page)], [await fresh(), "after the prompt"]);
    // With storage full, which is told while it loads and stays told; a
    // screen reader hears the opening once the game has it.
    await fill(page);
    await listen(page);
    for (const text of ["1", "2", "0"]) {
        await answer(page, text);
    }
    assert.deepEqual([await shown(page), await status(page)], [`${await fresh()}1\n2\n0\n`, `Wczytywanie gry… ${unsaved}`]);
    release();
    assert.deepEqual(await ending(page), { ...over, status: `${over.status} ${unsaved}` });
    assert.equal(await shown(page), await view("typed_ahead"));
    const [log] = await heard(page);
    assert.ok(log.startsWith(await fresh()), log);
    // A new game, once storage takes writes again, is saved, and says nothing.
    await free(page);
    await page.enter();
    await play(page, ["1"]);
    await prompt(page, 2);
    assert.deepEqual([await status(page), (await stored(page)).length], ["", 1]);
    noProblems(page);
});

test("the field follows the open prompt; an empty Enter echoes an empty line and the game waits on", async () => {
    const page = await open();
    await prompt(page, 1);
    const menu = await shown(page);
    assert.equal(await fieldPlace(page), "after the prompt");
    // The field takes 200 characters at most.
    await page.type("1".repeat(201));
    assert.equal(await page.evaluate(() => document.getElementById("answer").value.length), 200);
    await page.evaluate(() => (document.getElementById("answer").value = ""));
    await page.enter();
    await new Promise((wait) => setTimeout(wait, 100));
    assert.equal(await shown(page), `${menu}\n`);
    assert.equal(await fieldPlace(page), "below the prompt");
    assert.equal(await page.evaluate(() => document.activeElement.id), "answer");
    await answer(page, "0");
    assert.deepEqual(await ending(page), over);
    assert.equal(await shown(page), await view("empty_enter"));
    noProblems(page);
});

test("play again, by keyboard, starts a fresh game; the send button sends and keeps focus in the field", async () => {
    const page = await open();
    await play(page, ["0"]);
    await ending(page);
    await page.enter();
    await prompt(page, 1);
    assert.equal(await page.evaluate(() => document.activeElement.id), "answer");
    await answer(page, "", { button: true });
    assert.equal(await page.evaluate(() => document.activeElement.id), "answer");
    await answer(page, "0", { button: true });
    assert.deepEqual(await ending(page), over);
    assert.equal(await shown(page), await view("empty_enter"));
    noProblems(page);
});

test("on a phone 360 pixels wide the separator fits on one line, with no sideways scroll", async () => {
    const page = await open({ viewport: { width: 360, height: 740 } });
    await play(page, ["0"]);
    await ending(page);
    const layout = await page.evaluate(() => {
        const lines = document.createTreeWalker(document.getElementById("log"), NodeFilter.SHOW_TEXT);
        while (!lines.nextNode().data.startsWith("- - -"));
        const separator = lines.currentNode;
        const range = document.createRange();
        range.setStart(separator, 0);
        range.setEnd(separator, 73);
        const root = document.documentElement;
        return { separatorLines: range.getClientRects().length, sideways: root.scrollWidth > root.clientWidth };
    });
    assert.deepEqual(layout, { separatorLines: 1, sideways: false });
    noProblems(page);
});

// How the console is laid out: the smallest size of its text, the rows each
// separator takes and whether all 73 columns show, the words cut off at the
// console's edge (the separator's dashes may be: it is a rule) or covered by
// the answer field or the send button with its focus ring, whether the page
// scrolls sideways, and whether the field is in view.
function layout() {
    const separator = `${"- ".repeat(36)}-`;
    const log = document.getElementById("log");
    const edge = log.getBoundingClientRect();
    const field = document.getElementById("answer");
    const style = getComputedStyle(field);
    const ring = field.matches(":focus-visible") ? parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset) : 0;
    const controls = [field, document.getElementById("send")].map((control) => {
        const box = control.getBoundingClientRect();
        return { left: box.left - ring, right: box.right + ring, top: box.top - ring, bottom: box.bottom + ring };
    });
    const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    const found = {
        textSize: Infinity,
        fieldTextSize: parseFloat(style.fontSize),
        ring,
        separatorRows: [],
        separatorsWhole: true,
        cut: [],
        covered: [],
    };
    const texts = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    while (texts.nextNode()) {
        const text = texts.currentNode;
        found.textSize = Math.min(found.textSize, parseFloat(getComputedStyle(text.parentElement).fontSize));
        for (const word of text.data.matchAll(/\S+/g)) {
            range.setStart(text, word.index);
            range.setEnd(text, word.index + word[0].length);
            for (const rect of range.getClientRects()) {
                const outside = rect.left < edge.left - 0.5 || rect.right > edge.right + 0.5;
                if (outside && !text.data.includes(separator)) {
                    found.cut.push(word[0]);
                }
                if (controls.some((control) => overlaps(rect, control))) {
                    found.covered.push(word[0]);
                }
            }
        }
        const at = text.data.indexOf(separator);
        if (at !== -1) {
            range.setStart(text, at);
            range.setEnd(text, at + separator.length);
            found.separatorRows.push(range.getClientRects().length);
            found.separatorsWhole &&= range.getBoundingClientRect().right <= edge.right + 0.5;
        }
    }
    found.separatorRows = [...new Set(found.separatorRows)];
    found.sideways = document.documentElement.scrollWidth > document.documentElement.clientWidth;
    const box = field.getBoundingClientRect();
    found.fieldInView = box.top >= 0 && box.bottom <= innerHeight + 1; // scrolled to a whole pixel
    return found;
}

// The monospace fonts that players' systems may have as their own, each of
// which the layout must hold in; WebKit here keeps the system's.
const fonts = engine === "webkit" ? [null] : ["DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono"];

// Whether the page's text is set in FONT, rather than in a font that stands
// in for a missing one: with a proportional font behind it, FONT's i and W
// are as wide only if FONT was found, and the page's text measures as FONT's.
function setIn(font) {
    const context = document.createElement("canvas").getContext("2d");
    const { fontSize, fontFamily } = getComputedStyle(document.getElementById("log"));
    const width = (family, text) => ((context.font = `${fontSize} ${family}`), context.measureText(text).width);
    const named = `"${font}", serif`;
    const text = "Wpisz numer: ";
    return width(named, "i".repeat(10)) === width(named, "W".repeat(10)) && width(named, text) === width(fontFamily, text);
}

test("on any width from 320 pixels, in any monospace font, the text is readable, wraps, and nothing is cut, covered or scrolled", async () => {
    for (const font of fonts) {
        const using = font ? await launch(engine, executable, nodeModules, { font }) : browser;
        try {
            await layOutIn(using, font ?? "the system's font");
        } finally {
            if (font) {
                await using.close();
            }
        }
    }
});

async function layOutIn(using, font) {
    const firstFight = (await transcript("lost_fight")).slice(0, 2);
    // Phones, where 73 columns of 14-pixel text do not fit; a narrow window,
    // where they fit at a size between the text's floor and its ceiling; and
    // a tablet, where they fit at the ceiling.
    for (const [width, height, separatorsWhole] of [
        [320, 568, false],
        [360, 740, false],
        [412, 915, false],
        [700, 900, true],
        [768, 1024, true],
    ]) {
        const page = await open({ viewport: { width, height }, using });
        if (engine !== "webkit") {
            assert.ok(await page.evaluate(setIn, font), `the page is not set in ${font}`);
        }
        for (const [at, answers, field] of [
            ["menu", [], "after the prompt"],
            ["fight", firstFight, "below the prompt"],
        ]) {
            await play(page, answers);
            await prompt(page, answers.length + 1);
            const found = await page.evaluate(layout);
            const where = `${font}, ${width} pixels, ${at} prompt: ${JSON.stringify(found)}`;
            assert.ok(found.textSize >= 14 && found.fieldTextSize >= 16 && found.ring >= 3, where);
            assert.deepEqual([found.separatorRows, found.separatorsWhole], [[1], separatorsWhole], where);
            assert.deepEqual(
                [found.cut, found.covered, found.sideways, found.fieldInView],
                [[], [], false, true],
                where,
            );
            assert.equal(await fieldPlace(page), field, where);
        }
        noProblems(page, `${font}, ${width} pixels`);
    }
}

// A fresh page of the site, once the site's worker has taken it over, its
// offline copy of the site complete.
async function openCopied() {
    const page = await open();
    await prompt(page, 1);
    await page.waitFor(() => navigator.serviceWorker.controller !== null);
    return page;
}

const fresh = async () => `${(await view("quit")).split("Wpisz numer: ")[0]}Wpisz numer: `;
const stored = (page) => page.evaluate(() => Object.entries(localStorage));

// Plays the first `count` answers of a game, has the page leave in the way
// given, and checks that the console comes back as it stood, waiting at the
// next prompt; then plays the game to its ending. It gives the page that
// comes back.
async function comeBack(page, answers, count, leave) {
    await play(page, answers.slice(0, count));
    await prompt(page, count + 1);
    const before = await shown(page);
    const back = await leave(page);
    await prompt(back, count + 1);
    assert.deepEqual([await shown(back), await status(back)], [before, resumed], `after ${count} answers`);
    assert.equal(await back.evaluate(() => document.activeElement.id), "answer");
    // Quiet while the game came back, the log speaks again for what follows.
    await back.waitFor(() => !document.getElementById("log").hasAttribute("aria-live"));
    await play(back, answers.slice(count), { from: count });
    assert.deepEqual(await ending(back), over);
    return back;
}

const reload = async (page) => (await page.reload(), page);
async function reopen(page) {
    const again = await page.another();
    await page.close();
    return again;
}

test("a game at the menu or in a fight comes back whole after a reload or a closed page", async () => {
    const answers = await transcript("lost_fight");
    for (const [leave, count] of [
        [reload, 1],
        [reload, 3],
        [reopen, 1],
        [reopen, 3],
    ]) {
        const page = await comeBack(await open(), answers, count, leave);
        assert.equal(await shown(page), await view("lost_fight"));
        // The ended game is gone, and the next load is a fresh one.
        assert.deepEqual(await stored(page), []);
        await page.reload();
        await prompt(page, 1);
        assert.deepEqual([await shown(page), await status(page)], [await fresh(), ""]);
        noProblems(page, `${leave.name}, ${count} answers`);
    }
});

test("after one visit the site loads and plays to an ending with no network, a game coming back too", async () => {
    const page = await openCopied();
    site.close();
    await comeBack(page, await transcript("lost_fight"), 3, reload);
    assert.equal(await shown(page), await view("lost_fight"));
    // The worker serves the page with the security headers that the host
    // sent, nginx's policy among them, and with none where it sent none.
    const [policy, sniffing] = await page.evaluate(async () => {
        const { headers } = await fetch(location.href);
        return [headers.get("content-security-policy"), headers.get("x-content-type-options")];
    });
    assert.ok(nginx ? policy.endsWith("frame-ancestors 'none'") && sniffing === "nosniff" : policy === sniffing, policy);
    noProblems(page);
});

test("a saved game the page cannot read, or that plays another game, gives a fresh game; one saved unchecked comes back", async () => {
    const page = await open();
    await play(page, ["1"]);
    await prompt(page, 2);
    const played = await shown(page);
    const [[key, value]] = await stored(page);
    const game = JSON.parse(value);
    for (const unreadable of [
        value.slice(0, -1),
        "garbage",
        "null",
        JSON.stringify({ ...game, format: "another" }),
        JSON.stringify({ ...game, answers: "1" }),
        JSON.stringify({ ...game, answers: [1] }),
        JSON.stringify({ ...game, answers: ["1\n0"] }),
        JSON.stringify({ ...game, checked: 2 }),
    ]) {
        await page.evaluate((key, value) => localStorage.setItem(key, value), key, unreadable);
        await page.reload();
        await prompt(page, 1);
        assert.deepEqual(
            [await shown(page), await status(page), await stored(page)],
            [await fresh(), "", []],
            unreadable,
        );
    }
    // The older releases kept one game under the folder's own key, the first
    // unchecked; a load writes nothing, so it stays as it was until answered.
    const older = key.replace(/ \w+$/, "");
    const unchecked = JSON.stringify({ format: "moon-survival answers 1", answers: game.answers });
    for (const [at, saved, shows, keeps] of [
        [key, JSON.stringify({ ...game, digest: "0123456789abcdef" }), [await fresh(), notCarried], []],
        // Its answers end the game before they reach the check.
        [key, JSON.stringify({ ...game, answers: ["0", "1"], checked: 2 }), [await fresh(), notCarried], []],
        [older, unchecked, [played, resumed], [[older, unchecked]]],
    ]) {
        await page.evaluate((key, value) => localStorage.setItem(key, value), at, saved);
        await page.reload();
        await prompt(page, 1 + keeps.length);
        assert.deepEqual([await shown(page), await status(page), await stored(page)], [...shows, keeps], saved);
    }
    noProblems(page);
});

test("answers sent while a saved game loads go after its own; an error keeps them all", async () => {
    const answers = await transcript("lost_fight");
    const first = await open();
    await play(first, answers.slice(0, 2));
    await prompt(first, 3);
    const [game] = await stored(first);
    let release;
    const loading = await open({ held: new Promise((resolve) => (release = resolve)) });
    await loading.evaluate((key, value) => localStorage.setItem(key, value), ...game);
    const page = await reopen(loading);
    await page.waitFor(() => !document.getElementById("answer").disabled);
    // A screen reader is not to hear the game that comes back as new text,
    // and no fresh game's prompt stands over the field meanwhile.
    assert.deepEqual(await page.evaluate(() => [document.getElementById("log").getAttribute("aria-live"), document.getElementById("log").textContent]), ["off", ""]);
    for (const text of answers.slice(2)) {
        await answer(page, text);
    }
    // A phone short of memory fails to start the game, which stays saved.
    await outOfMemory(page);
    release();
    const told = `Gra przerwana przez błąd: Out of memory. ${comesBack}`;
    const shows = await ending(page);
    const kept = (await stored(page)).map(([, value]) => JSON.parse(value).answers);
    assert.deepEqual([shows, kept], [{ ...over, status: told, focus: "resume" }, [answers]]);
    // Enter, on the button at hand, brings the kept game back.
    await page.reload(page.enter);
    assert.deepEqual(await ending(page), over);
    assert.equal(await shown(page), await view("lost_fight"));
    noProblems(page);
});

test("each folder of a site keeps its own game, two pages play one game, and a failed write keeps the game as it was and says so while it fails", async () => {
    const page = await open();
    await play(page, ["1"]);
    await prompt(page, 2);
    // Two pages of one game: a page left open behind the one that answered
    // last ends the game for both, and an answer in the other saves it again.
    const stale = await page.another();
    await prompt(stale, 2);
    await play(page, ["2"], { from: 1 });
    await prompt(page, 3);
    const [[key]] = await stored(page);
    // Storage reaches another page a moment later (in WebKit, another
    // process), sooner than any person turns to it: so each page waits for
    // the other's last write before it answers (else WebKit may take the two
    // in the other order), and storage is read where it was written last.
    const seen = (page, count) =>
        page.waitFor((key, count) => JSON.parse(localStorage.getItem(key))?.answers.length === count, key, count);
    await seen(stale, 2);
    await play(stale, ["0"], { from: 1 });
    await ending(stale);
    assert.deepEqual(await stored(stale), []);
    await page.waitFor((key) => localStorage.getItem(key) === null, key);
    await play(page, ["1"], { from: 2 });
    await prompt(page, 4);
    const answers = async (page) => (await stored(page)).map(([key, value]) => [key, JSON.parse(value).answers]);
    assert.deepEqual(await answers(page), [[key, ["1", "2", "1"]]]);
    // A new game in the other page, answered and ended, leaves this one.
    await seen(stale, 3);
    await stale.enter();
    await play(stale, ["1", "0"]);
    await ending(stale);
    assert.deepEqual(await answers(stale), [[key, ["1", "2", "1"]]]);
    await stale.close();
    const elsewhere = await page.another("elsewhere/");
    await prompt(elsewhere, 1);
    assert.deepEqual([await shown(elsewhere), (await stored(elsewhere)).length], [await fresh(), 1]);
    // Each folder's worker makes an offline copy of its own, and leaves the other's.
    await page.waitFor(() => navigator.serviceWorker.controller !== null);
    await elsewhere.waitFor(() => navigator.serviceWorker.controller?.scriptURL.includes("/elsewhere/"));
    assert.equal((await copies(page)).length, 2);
    // A new version in one folder keeps its copy before, and the other's.
    const before = await copies(page);
    assert.equal(await update(page, { site: await newVersion("v2") }), "activated");
    const after = await copies(page);
    assert.ok(before.every((name) => after.includes(name)), after);
    // Full storage: the game plays on, saved as it was, and says so once, for
    // as long as writes fail; each answer tries again.
    await fill(page);
    await listen(page);
    await play(page, ["1", "1"], { from: 3 });
    await prompt(page, 6);
    assert.deepEqual([await answers(page), (await heard(page))[1]], [[[key, ["1", "2", "1"]]], [unsaved]]);
    await free(page);
    await play(page, ["1"], { from: 5 });
    await prompt(page, 7);
    const told = (await heard(page))[1];
    assert.deepEqual([await answers(page), told], [[[key, ["1", "2", "1", "1", "1", "1"]]], [unsaved, ""]]);
    // An error once a save has failed promises nothing, and says it failed.
    await fill(page);
    await page.evaluate(() => {
        TextDecoder.prototype.decode = () => {
            throw new Error("broken");
        };
    });
    await play(page, ["1"], { from: 6 });
    assert.deepEqual(await ending(page), { ...over, status: `Gra przerwana przez błąd: broken. ${unsaved}` });
    noProblems(page);
});

test("nothing about keeping the site offline, or any failure, stops a game that runs, even a worker that cannot be", async () => {
    let release;
    const page = await open({ held: new Promise((resolve) => (release = resolve)) });
    await page.waitFor(() => !document.getElementById("answer").disabled);
    await page.evaluate(() => {
        Object.defineProperty(Navigator.prototype, "serviceWorker", {
            get() {
                throw new DOMException("no workers here", "SecurityError");
            },
        });
    });
    release();
    await prompt(page, 1);
    // Nor does anything else that fails in the page once the game runs.
    await page.evaluate(() => {
        setTimeout(() => {
            throw new Error("after the start");
        });
        Promise.reject(new Error("after the start"));
    });
    await play(page, ["0"]);
    assert.deepEqual(await ending(page), over);
    noProblems(page, undefined, /after the start/);
});

// The site rebuilt as the version `name`, with a change to the page and to its
// module, each of which marks the page with that name; a `broken` version's
// module fails as it loads, before it marks anything. A version that `plays`
// differently has one byte of the game's text changed: resting costs "3%".
// With `unchanged`, those files are still the old ones, as on a server that
// a new version is half uploaded to. A `worker` template other than the
// site's own may keep it.
async function newVersion(name, { broken = false, plays = false, unchanged = [], worker } = {}) {
    const [stage, next] = [await folder(), await folder()];
    await cp(stageDir, stage, { recursive: true });
    const change = async (file, edit) => writeFile(join(stage, file), edit(await readFile(join(stage, file), "utf8")));
    if (plays) {
        const game = await readFile(join(stage, "moon-survival.wasm"));
        const rest = " odpoczywa. Zuzycie 2%";
        game[game.indexOf(rest) + rest.length - 2] = "3".charCodeAt(0);
        await writeFile(join(stage, "moon-survival.wasm"), game);
    }
    await change("index.html", (html) => html.replace("<html ", `<html data-page="${name}" `));
    await change("main.js", (module) =>
        broken ? `throw new Error("${name}");\n${module}` : `${module}document.documentElement.dataset.module = "${name}";\n`,
    );
    const template = worker ? [`-DTEMPLATE=${fileURLToPath(new URL(worker, import.meta.url))}`] : [];
    execFileSync(cmake, [`-DSTAGE=${stage}`, `-DSITE=${next}`, ...template, "-P", layOut]);
    await Promise.all(unchanged.map((file) => cp(join(siteDir, file), join(next, file))));
    return next;
}

// The version that the page has loaded, which must be whole: a broken one
// shows its failure in words instead of the game.
async function loaded(page) {
    await page.waitFor(
        () =>
            window.stale === undefined &&
            ((/Wpisz numer: \n?$/.test(document.getElementById("log").textContent) &&
                document.getElementById("terminal").dataset.game === "running" &&
                !document.getElementById("log").hasAttribute("aria-busy")) ||
                document.getElementById("status").textContent.startsWith("Błąd strony")),
    );
    const { page: html = "old", module = "old", failed, styled } = await page.evaluate(() => ({
        ...document.documentElement.dataset,
        failed: document.getElementById("status").textContent.startsWith("Błąd strony"),
        styled: getComputedStyle(document.querySelector("h1")).position === "absolute",
    }));
    assert.ok(failed ? html === "broken" : html === module && styled, `a load mixed or failed: ${html}, ${module}`);
    return html;
}

// Reloads the page and gives the version it loaded.
async function version(page) {
    await page.evaluate(() => (window.stale = true));
    await page.reload();
    return loaded(page);
}

// In the page, once it has loaded (its own look begins then): takes a version
// beside the one in charge (`window.inCharge`, or the one in charge now) as
// new; unless one is already there, asks the browser to look for one, unless
// `asking` is null, and again every 100 ms for `asking` ms until one is
// found; then waits up to `settling` ms for it to take over or fail, and
// tells its state: "activated", "redundant", the state it is stuck in, or
// "none" when none came. It has taken over once it serves the page, the last
// step of its activation: WebKit may never tell a page behind another that
// the version serving it is activated. A look asked for may join one already
// under way, which answers as the host was when it began. Sent to the page
// whole, so it refers to nothing outside itself.
async function look(asking, settling) {
    if (document.readyState !== "complete") {
        await new Promise((loaded) => addEventListener("load", loaded, { once: true }));
    }
    const registration = await navigator.serviceWorker.getRegistration();
    if (!("inCharge" in window)) {
        window.inCharge = registration.active;
    }
    const newer = () =>
        [registration.installing, registration.waiting, registration.active].find(
            (worker) => worker !== null && worker !== window.inCharge,
        );
    let found;
    registration.addEventListener("updatefound", () => (found ??= newer()));
    const deadline = performance.now() + asking;
    let worker = newer();
    while (asking !== null && worker === undefined) {
        await registration.update().catch(() => {});
        await new Promise((pause) => setTimeout(pause, 100));
        worker = newer() ?? found;
        if (performance.now() >= deadline) {
            break;
        }
    }
    if (worker === undefined) {
        return "none";
    }
    // A worker that never settles fails the scenario with the state it is
    // stuck in, before the script's own time (WebDriver's 30 s) runs out.
    const serves = () => navigator.serviceWorker.controller === worker;
    await new Promise((done) => {
        const check = () => (serves() || ["activated", "redundant"].includes(worker.state)) && done();
        worker.addEventListener("statechange", check);
        navigator.serviceWorker.addEventListener("controllerchange", check);
        setTimeout(done, settling);
        check();
    });
    return serves() ? "activated" : worker.state;
}

// Reloads the page until it loads the version `name`, each load wholly the
// page's own version or that one: the first may already be the new one, if a
// look under way (the browser's own, after a load) took it up. A download of
// a new version under way ends before a load starts, and each load's look
// with the download of a version it found before the next: a page reloaded
// the moment its prompt shows may never get so far in WebKit, and a load cut
// short while a new version downloads holds its take-over back (see the
// two-page scenario), the longer the busier the machine. (A look still
// reading the worker's script when this begins is not seen; the two-page
// scenario has a load's own look take a version up.)
async function reloadUntil(page, name) {
    const from = await page.evaluate(() => document.documentElement.dataset.page ?? "old");
    let found = await page.evaluate(look, null, 10000);
    const seen = [];
    const deadline = Date.now() + 10000;
    while (seen.at(-1) !== name) {
        assert.ok(Date.now() < deadline, `${name} did not arrive; loaded ${seen}; a new version found: ${found}`);
        seen.push(await version(page));
        assert.ok([from, name].includes(seen.at(-1)), `${seen} loaded on the way from ${from} to ${name}`);
        found = await page.evaluate(look, 0, deadline - Date.now());
    }
}

// Has the browser look for a new version of the site, and tells what became
// of it once downloaded, as `look` does. A version is new beside the one in
// charge before the host serves as `serving` says: a look already under way
// (another page's load, say) may find it and have it take over before this
// page asks, as may `started`, called next. Looks begun before the host
// changed may find nothing new, so the page asks for 5 s until one does.
const update = async (page, serving, started = async () => {}) => {
    await page.evaluate(async () => {
        window.inCharge = (await navigator.serviceWorker.getRegistration()).active;
    });
    Object.assign(site.serving, serving);
    await started();
    return page.evaluate(look, 5000, 20000);
};

// Waits until the page has loaded and no new version downloads or waits to
// take over (a look still reading the worker's script is not seen).
const settled = (page) =>
    page.waitFor(async () => {
        const { installing, waiting } = await navigator.serviceWorker.getRegistration();
        return document.readyState === "complete" && installing === null && waiting === null;
    });

const copies = (page) => page.evaluate(() => caches.keys());

test("a new version half uploaded, or sent with the wrong types, fails to download, and every load stays wholly the old", async () => {
    const half = await newVersion("new", { unchanged: ["index.html"] });
    const page = await openCopied();
    const old = await copies(page);
    site.serving.site = half;
    assert.equal(await version(page), "old");
    assert.equal(await update(page, {}), "redundant");
    assert.deepEqual([await version(page), await copies(page)], ["old", old]);
    // Whole, but with one kind of its files as text (nginx sends each its
    // type): the page itself, its scripts or its module, each new in its
    // version, since the worker takes what the browser already holds rightly.
    // Once the host sends the right types, the next look takes it up. (A load
    // looks for a new version too, so none is in hand when a kind changes.)
    if (!nginx) {
        const kinds = [
            [/\/index\.html$/, await newVersion("page")],
            [/\.[0-9a-f]{16}\.js$/, await newVersion("scripts")],
            [/\.[0-9a-f]{16}\.wasm$/, await newVersion("new", { plays: true })],
        ];
        for (const [mistyped, whole] of kinds) {
            await settled(page);
            assert.equal(await update(page, { site: whole, mistyped }), "redundant", mistyped.source);
            assert.deepEqual(await copies(page), old);
        }
        assert.equal(await version(page), "old");
        // A look begun before the host is mended (that load's own, say) ends
        // as the host was, and the test's look may join it; one begun after
        // takes the new version up.
        site.serving.mistyped = null;
        await page.waitFor(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            await registration.update().catch(() => {});
            const settled = registration.installing === null && registration.waiting === null;
            return settled && (await caches.keys()).length === 2;
        });
        assert.equal(await version(page), "new");
    }
    noProblems(page, undefined, takenOverWhileLoading);
});

test("with two pages of the site open, each new version takes over at once, every load wholly one", async () => {
    const versions = await Promise.all(["v2", "v3", "v4"].map((name) => newVersion(name)));
    const page = await openCopied();
    const other = await page.another();
    await prompt(other, 1);
    let [current] = await copies(page);
    const names = ["old", "v2", "v3", "v4"];
    // First the other page's own load takes the new version up before this
    // page asks; after that it reloads once the new version has taken over.
    // A load cut off by a reload while a new version waits to take over holds
    // the take-over back: Chromium keeps the new worker waiting for half a
    // minute or so (3 to 6 runs in 30 here, three at once), and WebKit may
    // leave the reloaded page blank for good (1 run in 8 to 17), which no
    // page can mend.
    for (const [index, next] of versions.entries()) {
        const reloaded = async () => {
            // Not while its own look downloads a version (see reloadUntil).
            await settled(other);
            await other.evaluate(() => {
                window.stale = true;
                setTimeout(() => location.reload());
            });
        };
        const takenUp = async () => {
            await reloaded();
            // This page is behind the other, where the browser polls nothing;
            // if no version takes over, the look below tells what became of it.
            await page.evaluate(async () => {
                const registration = await navigator.serviceWorker.getRegistration();
                if (registration.active === window.inCharge) {
                    await new Promise((resolve) => {
                        navigator.serviceWorker.addEventListener("controllerchange", resolve);
                        setTimeout(resolve, 20000);
                    });
                }
            });
        };
        assert.equal(await update(page, { site: next }, index === 0 ? takenUp : undefined), "activated");
        if (index > 0) {
            await reloaded();
        }
        assert.ok(names.slice(index, index + 2).includes(await loaded(other)));
        // The first page, served by the first copy and not since reloaded,
        // still gets its own files, which the server no longer has.
        if (index === 0) {
            const own = () => fetch(document.querySelector("script[type=module]").src).then(({ status }) => status);
            assert.equal(await page.evaluate(own), 200);
        }
        // The copy before stays for pages that it served; older ones go.
        await page.waitFor(async (current) => {
            const names = await caches.keys();
            return names.length === 2 && names.includes(current);
        }, current);
        current = (await copies(page)).find((copy) => copy !== current);
    }
    assert.deepEqual([await version(page), await version(other)], ["v4", "v4"]);
    noProblems(page, undefined, takenOverWhileLoading);
    noProblems(other, "the other page", takenOverWhileLoading);
});

test("a new version is taken up by the next load or the one after, never mixed with the old; a game it plays differently is not resumed", async () => {
    const next = await newVersion("new", { plays: true });
    const page = await openCopied();
    await play(page, ["2"]);
    await prompt(page, 2);
    const [game] = await stored(page);
    site.serving.site = next;
    await reloadUntil(page, "new");
    await prompt(page, 1);
    assert.deepEqual([await shown(page), await status(page), await stored(page)], [await fresh(), notCarried, []]);
    noProblems(page, undefined, takenOverWhileLoading);
    // Typed into while its page loads, with the module held back where the
    // page fetches it (a new origin, with no worker yet; nginx holds nothing
    // back), the saved game keeps its check: a release that plays
    // differently is told, one that plays the same brings it back with both
    // answers.
    for (const [served, outcome] of nginx ? [] : [
        [next, [notCarried, []]],
        [siteDir, [resumed, [["2", "1"]]]],
    ]) {
        let release;
        const loading = await open({ held: new Promise((resolve) => (release = resolve)) });
        await loading.evaluate((key, value) => localStorage.setItem(key, value), ...game);
        const typing = await reopen(loading);
        await typing.waitFor(() => !document.getElementById("answer").disabled);
        await answer(typing, "1");
        site.serving.site = served;
        const back = await reopen(typing);
        await listen(back);
        release();
        await prompt(back, 1 + outcome[1].flat().length);
        const answers = (await stored(back)).map(([, value]) => JSON.parse(value).answers);
        assert.deepEqual([await status(back), answers], outcome);
        // A screen reader hears the new game, not the one that came back.
        const [log] = await heard(back);
        assert.equal(log.startsWith(await fresh()), served === next, log);
        noProblems(back);
    }
});

test("a broken release is replaced by the next good one on a reload", async () => {
    const [broken, good] = await Promise.all([newVersion("broken", { broken: true }), newVersion("good")]);
    const page = await openCopied();
    site.serving.site = broken;
    await reloadUntil(page, "broken");
    site.serving.site = good;
    await reloadUntil(page, "good");
});

test("a page under the worker that waited to be asked moves to the new version on its next loads, its game saved", async () => {
    const [earlier, next] = await Promise.all([
        newVersion("before", { worker: "handover-worker.js.in" }),
        newVersion("new"),
    ]);
    const page = await open({ served: earlier });
    await prompt(page, 1);
    await page.waitFor(() => navigator.serviceWorker.controller !== null);
    await play(page, ["1"]);
    await prompt(page, 2);
    const game = await shown(page);
    site.serving.site = next;
    await reloadUntil(page, "new");
    await prompt(page, 2);
    assert.deepEqual([await shown(page), await status(page)], [game, resumed]);
    noProblems(page, undefined, takenOverWhileLoading);
});

test("Chromium finds the site installable, with a picture of the game for each form", { skip: engine !== "chrome" }, async () => {
    const page = await open({ viewport: { incognito: false } });
    await prompt(page, 1);
    const devtools = await page.page.createCDPSession();
    assert.deepEqual((await devtools.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    const { errors, data } = await devtools.send("Page.getAppManifest");
    const screenshots = await page.evaluate(
        (screenshots) =>
            Promise.all(
                screenshots.map(async ({ src, sizes, form_factor: form }) => {
                    const image = await createImageBitmap(await (await fetch(src)).blob());
                    return [form, sizes === `${image.width}x${image.height}`];
                }),
            ),
        JSON.parse(data).screenshots,
    );
    assert.deepEqual([errors, screenshots], [[], [["narrow", true], ["wide", true]]]);
    noProblems(page);
});

test("the page's policy refuses inline script, and any style but the page's own", async () => {
    // One byte more in the style, and the page plays unstyled.
    const tampered = await folder();
    await cp(siteDir, tampered, { recursive: true });
    const html = await readFile(join(tampered, "index.html"), "utf8");
    await writeFile(join(tampered, "index.html"), html.replace("<style>", "<style> "));
    const unstyled = await open({ served: tampered });
    await prompt(unstyled, 1);
    assert.equal(await unstyled.evaluate(() => getComputedStyle(document.querySelector("h1")).position), "static");
    const page = await open();
    await prompt(page, 1);
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector("h1")).position), "absolute");
    const blocked = await page.evaluate(async () => {
        const violation = new Promise((resolve) =>
            document.addEventListener("securitypolicyviolation", (event) => resolve(event.effectiveDirective)),
        );
        const script = document.createElement("script");
        script.textContent = "window.inlineScriptRan = true;";
        document.body.append(script);
        return { ran: window.inlineScriptRan === true, directive: await violation };
    });
    assert.deepEqual(blocked, { ran: false, directive: "script-src-elem" });
});

// Throws once the error report is loaded, before the console's module runs.
const beforeTheGame = `document.addEventListener("load", ({ target }) => {
    if (target.src?.includes("/errors.")) throw new Error("before the game");
}, true);`;

test("a page that cannot load its game or its script says so in words", async () => {
    for (const [missing, ahead, words] of [
        [/\.wasm$/, null, "^Błąd strony: nie udało się pobrać gry \\(HTTP 404\\)"],
        [/^\/main\./, null, "^Błąd strony: nie udało się wczytać http:\\S+/main\\.[0-9a-f]{16}\\.js"],
        // The field never opens on it, so nothing is typed there to be saved.
        [null, beforeTheGame, "^Błąd strony: .*before the game"],
    ]) {
        const page = await open({ missing, ahead });
        // A game saved in this folder stays, and the page says so.
        for (const kept of [false, true]) {
            if (kept) {
                // Played here while the site was whole, but for the offline
                // copy, which would serve the next load whole too.
                Object.assign(site.serving, { missing: /\/service-worker\.js$/, ahead: null, uncached: /./ });
                await page.reload();
                await play(page, ["1"]);
                await prompt(page, 2);
                Object.assign(site.serving, { missing, ahead });
                await page.reload();
            }
            await page.waitFor(() => document.getElementById("status").textContent.startsWith("Błąd"));
            const shown = await page.evaluate(() => ({
                status: document.getElementById("status").textContent,
                fieldDisabled: document.getElementById("answer").disabled,
                log: document.getElementById("log").textContent,
            }));
            assert.match(shown.status, new RegExp(`${words}${kept ? `\\. ${comesBack.replaceAll(".", "\\.")}` : ""}$`));
            assert.ok(shown.fieldDisabled && shown.log === "", missing);
        }
    }
    // A failure while the game downloads: the game does not start behind it.
    let release;
    const page = await open({ held: new Promise((resolve) => (release = resolve)) });
    await page.waitFor(() => !document.getElementById("answer").disabled);
    await page.evaluate(() => setTimeout(() => {
        throw new Error("while it downloads");
    }));
    await page.waitFor(() => document.getElementById("status").textContent.startsWith("Błąd strony"));
    release();
    await page.waitFor(() => performance.getEntriesByType("resource").some(({ name }) => name.endsWith(".wasm")));
    await new Promise((settle) => setTimeout(settle, 500));
    const shown = await page.evaluate(() => [
        document.getElementById("status").textContent,
        document.getElementById("answer").disabled,
        document.getElementById("terminal").dataset.game === "running",
    ]);
    assert.match(shown[0], /^Błąd strony: /);
    assert.deepEqual(shown.slice(1), [true, false]);
    // A game that fails before it first reads leaves no menu that cannot be
    // answered, nor a log busy for good.
    const failing = await open({ held: new Promise((resolve) => (release = resolve)) });
    await failing.waitFor(() => !document.getElementById("answer").disabled);
    await outOfMemory(failing);
    release();
    const ended = await ending(failing);
    const log = await failing.evaluate(() => [document.getElementById("log").textContent, document.getElementById("log").hasAttribute("aria-busy")]);
    assert.deepEqual([ended, log], [{ ...over, status: "Gra przerwana przez błąd: Out of memory" }, ["", false]]);
});

test("a file that went around the worker loads again, once; files that the worker's own copy holds wrongly are reported", async () => {
    // Its copy lacks the module script, which the network fails once: the
    // page loads again and plays, each time that the player loads it.
    const page = await openCopied();
    await page.evaluate(async () => {
        const { src } = document.querySelector("script[type=module]");
        const [copy] = await caches.keys();
        await (await caches.open("spare")).put(src, await caches.match(src));
        await (await caches.open(copy)).delete(src);
    });
    for (const time of [1, 2]) {
        let failures = 1;
        site.serving.missing = { test: (path) => /^\/main\./.test(path) && failures-- > 0 };
        await page.reload();
        await prompt(page, 1);
        // Firefox may take the file from its own cache the second time.
        assert.deepEqual([failures < 1, await status(page)], [true, ""], `load ${time}`);
    }
    // The note is the folder's: another folder's, left by a load there that
    // loaded again and was left before its game came (Chromium keeps the note
    // then), keeps none of this one from loading again.
    await page.evaluate(async () => {
        const { src } = document.querySelector("script[type=module]");
        await (await caches.open("spare")).put(src.replace(/[^/]+$/, "elsewhere/$&"), await caches.match(src));
    });
    let mains = 0;
    site.serving.missing = { test: (path) => /^\/main\./.test(path) && ++mains === 1 };
    site.serving.held = new Promise(() => {});
    await page.reload(() => page.evaluate(() => location.assign("elsewhere/")));
    // Its field opens once its module runs, in the load after the failure.
    await page.waitFor(() => location.pathname.endsWith("/elsewhere/") && !document.getElementById("answer").disabled);
    const there = mains;
    [mains, site.serving.held] = [0, null];
    await page.reload(() => page.evaluate(() => location.assign("../")));
    await prompt(page, 1);
    assert.deepEqual([there, mains > 0, await status(page)], [2, true, ""], "after another folder's load");
    // Once for the player's load, whichever file: the game's module, which the
    // copy lacks too, failing in the load after, is reported, and the module
    // script, asked for at every load, tells how many loads there were.
    await page.evaluate(async () => {
        const url = new URL(document.querySelector("link[as=fetch]").href);
        const [copy] = await caches.keys();
        await (await caches.open("spare")).put(url, await caches.match(url));
        await (await caches.open(copy)).delete(url);
    });
    const asked = { main: 0, "moon-survival": 0 };
    site.serving.missing = {
        test: (path) => {
            const file = path.match(/^\/(main|moon-survival)\./)?.[1];
            return file !== undefined && (++asked[file] === 1 ? file === "main" : file !== "main");
        },
    };
    site.serving.uncached = /^\/(main|moon-survival)\./;
    await page.reload();
    await page.waitFor(() => document.getElementById("status").textContent.startsWith("Błąd strony"));
    await new Promise((settle) => setTimeout(settle, 1000));
    assert.deepEqual([await status(page), asked.main], ["Błąd strony: nie udało się pobrać gry (HTTP 404)", 2]);
    for (const [files, name] of [
        ["script[type=module]", /main\.[0-9a-f]{16}\.js/],
        ["script[type=module], link[rel=modulepreload]", /\S+\.js/],
    ]) {
        const page = await openCopied();
        await page.evaluate(async (files) => {
            for (const { src, href } of document.querySelectorAll(files)) {
                const url = src ?? href;
                for (const name of await caches.keys()) {
                    const cache = await caches.open(name);
                    const body = await (await cache.match(url))?.text();
                    await cache.put(url, new Response(body, { headers: { "content-type": "text/plain" } }));
                }
            }
        }, files);
        await page.reload();
        await page.waitFor(() => document.getElementById("status").textContent.startsWith("Błąd strony"));
        // Shown, and not loaded again behind it.
        await page.evaluate(() => (window.shown = true));
        await new Promise((settle) => setTimeout(settle, 1000));
        assert.ok(await page.evaluate(() => window.shown), files);
        assert.match(await status(page), new RegExp(`^Błąd strony: nie udało się wczytać \\S+/${name.source}$`));
    }
});

test("a browser older than the page, or with WebAssembly switched off, is told so in one sentence, never a script error", async () => {
    const older = "Ta gra potrzebuje nowszej przeglądarki: Safari 16, Chrome 105, Firefox 110 albo nowszej.";
    const switchedOff =
        "Ta gra potrzebuje WebAssembly, które ta przeglądarka ma wyłączone, zwykle przez tryb blokady " +
        "(Lockdown Mode) na iPhonie, iPadzie lub Macu: można z niego wyłączyć tę stronę.";
    for (const [missing, sentence] of [
        ["delete HTMLScriptElement.prototype.noModule;", older],
        ["delete Object.hasOwn;", older],
        ["CSS.supports = () => false;", older],
        ["delete window.WebAssembly; delete Object.hasOwn;", older],
        ["delete window.WebAssembly;", switchedOff],
    ]) {
        const page = await open({ ahead: missing });
        await page.waitFor(() => document.getElementById("status").textContent.startsWith("Ta gra"));
        await new Promise((settle) => setTimeout(settle, 200));
        const shown = await page.evaluate(() => [
            document.getElementById("status").textContent,
            document.getElementById("answer").disabled,
            document.getElementById("log").textContent,
        ]);
        assert.deepEqual(shown, [sentence, true, ""], missing);
        noProblems(page, missing);
    }
});

// A SCENARIO that matches none would pass having played nothing.
if (matched === 0) {
    throw new Error(`SCENARIO=${process.env.SCENARIO} matches no scenario`);
}
