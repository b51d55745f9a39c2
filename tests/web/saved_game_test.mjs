// The saved game's rule, in every order of events in up to three pages of one
// folder, against the page's own saved-game module, with one storage that all
// the pages see at once: the next load brings back the game in progress that
// was answered most recently, as storage took it, or a fresh game. A game is
// one line of answers, whichever pages play it: a page that brought it back
// plays on the same game, which ends for all once one ends it, and comes back
// only if it is answered again. Where the rule fails, the shortest order of
// events that shows it is named.
//
//   node saved_game_test.mjs [DEPTH]
import assert from "node:assert/strict";
import { test } from "node:test";

const depth = Number(process.argv[2] ?? 6);

// A browser's storage, which refuses every write while it is full.
class Storage extends Map {
    full = false;
    length = 0;
    key = (index) => [...this.keys()][index] ?? null;
    getItem = (key) => this.get(key) ?? null;
    setItem(key, value) {
        if (this.full) {
            throw new DOMException("full", "QuotaExceededError");
        }
        this.length = this.set(key, String(value)).size;
    }
    removeItem(key) {
        this.delete(key);
        this.length = this.size;
    }
}
globalThis.location = { href: "https://moon.example/game/index.html" };
// Debian 12's Node 18 has Web Crypto, but not as a global, as browsers do.
globalThis.crypto ??= (await import("node:crypto")).webcrypto;
const { SavedGame } = await import(new URL("../../web/saved-game.js", import.meta.url));

const pages = 3;
const bytes = (text) => new TextEncoder().encode(text);

// The game: it writes its opening, and a line for each answer, which "0" ends,
// and with it the game's line for every page that plays it. The page gives it
// what was typed while it loaded first, or else the saved game's answers, and
// what was typed after them, as the page's console does.
function reads(page) {
    for (;;) {
        const answer = page.typed.shift() ?? page.saved.next();
        if (answer === undefined) {
            page.saved.waiting();
            return "playing";
        }
        page.played.push(answer);
        if (answer === "0") {
            page.saved.ended();
            if (page.line) {
                page.line.inProgress = false;
            }
            return "ended";
        }
        page.saved.wrote(bytes(`> ${answer}\n`));
    }
}

function start(page, saved) {
    Object.assign(page, { saved, typed: [], played: [] });
    page.saved.wrote(bytes("opening\n"));
}

// The rule's own account of the games: each line's answers as storage last
// took them, when, and whether it is in progress.
function nextLoad(lines) {
    const kept = lines.filter((line) => line.inProgress && line.stored !== null);
    return kept.reduce((newest, line) => (newest === null || line.at > newest.at ? line : newest), null);
}

// Each event: its name, whether it can happen now, and what it does to the
// pages, to storage and to the rule's account.
const events = [];
for (let index = 0; index < pages; index++) {
    const name = "ABC"[index];
    const own = String(index + 1);
    const open = (world) => {
        const page = world.pages[index];
        const line = nextLoad(world.lines);
        start(page, SavedGame.restore());
        page.state = "loading";
        page.line = line;
        page.answers = line === null ? [] : [...line.stored];
    };
    const answer = (text) => (world) => {
        const page = world.pages[index];
        page.answers.push(text);
        page.line ??= { stored: null, at: 0, inProgress: true };
        if (!world.lines.includes(page.line)) {
            world.lines.push(page.line);
        }
        if (!world.storage.full) {
            Object.assign(page.line, { stored: [...page.answers], at: ++world.clock, inProgress: true });
        }
        if (!page.saved.add(text)) {
            page.typed.push(text);
        }
        if (page.state === "playing") {
            page.state = reads(page);
        }
    };
    const running = (world) => ["loading", "playing"].includes(world.pages[index].state);
    const over = (world) => ["ended", "failed"].includes(world.pages[index].state);
    const opened = (world) => world.pages[index].state !== "closed";
    events.push(
        // Of the closed pages, which are all alike, the first opens.
        [`open ${name}`, (world) => world.pages.findIndex((page) => page.state === "closed") === index, open],
        [`reload ${name}`, opened, open],
        [`close ${name}`, opened, (world) => (world.pages[index].state = "closed")],
        [
            `game of ${name} loaded`,
            (world) => world.pages[index].state === "loading",
            (world) => {
                const page = world.pages[index];
                page.state = reads(page);
                assert.deepEqual(page.played, playable(page.answers), "the game plays what came back, then what was typed");
            },
        ],
        [`answer ${own} in ${name}`, running, answer(own)],
        [`answer 0 in ${name}`, running, answer("0")],
        [`error in ${name}`, running, (world) => (world.pages[index].state = "failed")],
        [
            `play again in ${name}`,
            over,
            (world) => {
                const page = Object.assign(world.pages[index], { line: null, answers: [] });
                start(page, new SavedGame());
                page.state = reads(page);
            },
        ],
    );
}
events.push(
    ["storage full", (world) => !world.storage.full, (world) => (world.storage.full = true)],
    ["storage free", (world) => world.storage.full, (world) => (world.storage.full = false)],
);

function newWorld() {
    globalThis.localStorage = new Storage();
    return {
        storage: globalThis.localStorage,
        pages: Array.from({ length: pages }, () => ({ state: "closed", line: null })),
        lines: [],
        clock: 0,
    };
}

// Up to its first "0", which ends it.
const playable = (answers) => (answers.includes("0") ? answers.slice(0, answers.indexOf("0") + 1) : answers);

// Plays `sequence` in a new world, then the next load, and gives the events
// that could follow.
function visit(sequence) {
    const world = newWorld();
    for (const index of sequence) {
        events[index][2](world);
    }
    const next = events.flatMap(([, can], index) => (can(world) ? [index] : []));
    const page = {};
    start(page, SavedGame.restore());
    reads(page);
    assert.deepEqual(page.played, playable(nextLoad(world.lines)?.stored ?? []), "the next load brings back");
    return next;
}

test(`the next load brings back the game answered most recently that is still in progress, in every order of ${depth} events`, () => {
    let count = 0;
    let shortest = null;
    const explore = (sequence) => {
        count++;
        let next;
        try {
            next = visit(sequence);
        } catch (error) {
            shortest = { sequence, error };
            return;
        }
        for (const index of next) {
            if (sequence.length < (shortest?.sequence.length ?? depth + 1) - 1) {
                explore([...sequence, index]);
            }
        }
    };
    explore([]);
    if (shortest !== null) {
        const { sequence, error } = shortest;
        error.message = `${sequence.map((index) => events[index][0]).join(", ")}, load: ${error.message}`;
        throw error;
    }
    console.log(`${count} orders of events, each followed by a load`);
});
