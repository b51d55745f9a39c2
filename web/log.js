// The log: what the game writes, laid out as a terminal shows it, with each
// answer echoed where the player typed it. The build lays out the game's
// opening in the page with it too, under Node, where there is no page.
const log = globalThis.document?.getElementById("log");
const prompt = globalThis.document?.getElementById("prompt");

// The log holds a block for each turn, the game's output up to and with the
// player's answer, and thirty-two turns to a chapter, so that the browser lays
// out only the newest turn however long the game. The field comes last, on the
// newest turn's last line (see style.css). A separator is a rule.
const turnsPerChapter = 32;
const separator = /^-( -)+\n$/;
let chapter = null;
let turn = null;
let lineStart = true;

// Each line of a text with its class, if any: `className`, or a rule for a
// separator at the start of a line, where the text `starts` at one.
function lines(text, className, starts) {
    return (text.match(/[^\n]*\n|[^\n]+$/g) ?? []).map((line) => {
        const kind = className ?? (starts && separator.test(line) ? "rule" : undefined);
        starts = line.endsWith("\n");
        return [line, kind];
    });
}

// A turn that begins with `text`, in markup, as a browser writes it.
function markup(text) {
    const escape = (line) => line.replace(/[&<>\u00a0]/g, (character) => `&${entities[character]};`);
    const entities = { "&": "amp", "<": "lt", ">": "gt", "\u00a0": "nbsp" };
    return lines(text, undefined, true)
        .map(([line, kind]) => (kind === undefined ? escape(line) : `<span class="${kind}">${escape(line)}</span>`))
        .join("");
}

// The game's opening, which the page holds from the start: its first chapter
// and turn.
export function opening(text) {
    return `<div><div>${markup(text)}</div></div>`;
}

function append(text, className) {
    if (turn === null) {
        if (chapter === null || chapter.childElementCount === turnsPerChapter) {
            chapter = document.createElement("div");
            prompt.before(chapter);
        }
        turn = document.createElement("div");
        chapter.append(turn);
    }
    for (const [line, kind] of lines(text, className, lineStart)) {
        turn.append(
            kind === undefined
                ? document.createTextNode(line)
                : Object.assign(document.createElement("span"), { className: kind, textContent: line }),
        );
    }
    lineStart = text.endsWith("\n");
}

// The opening in the page stands for the game's own, which is held until the
// game first reads; answers typed meanwhile follow it. The log is busy until
// then (see check.js).
let held = null;
if (log !== undefined && log.firstElementChild !== prompt) {
    chapter = log.firstElementChild;
    turn = chapter.firstElementChild;
    held = { turn, nodes: [...turn.childNodes], written: [] };
    lineStart = turn.textContent.endsWith("\n");
}

// What the game writes.
export function show(text, className) {
    if (text === "") {
        return;
    }
    if (held === null) {
        append(text, className);
        return;
    }
    held.written.push([text, className]);
}

// The game reads, or ends, so what it has written is all of its opening. It
// takes the page's place, whole, before any answer typed meanwhile: where the
// two differ, as where they do not, since a screen reader hears only what a
// live log is given, never what the page held from the start.
export function settle() {
    log.removeAttribute("aria-busy");
    if (held === null) {
        return;
    }
    const { turn: opened, nodes, written } = held;
    held = null;
    const [current, starts] = [turn, lineStart];
    const typed = [...opened.childNodes].filter((node) => !nodes.includes(node));
    opened.replaceChildren();
    [turn, lineStart] = [opened, true];
    for (const [text, className] of written) {
        append(text, className);
    }
    opened.append(...typed);
    if (current !== opened) {
        [turn, lineStart] = [current, starts];
    }
}

// A new log, which a screen reader hears from its first line (see check.js).
export function clear() {
    globalThis.clearLog();
    chapter = turn = held = null;
    lineStart = true;
}

// What the page echoes of the player's answer; what follows it begins the
// next turn.
export function echo(text) {
    append(text, "echo");
    turn = null;
}

// A screen reader is not to read out a game coming back as new text: the log
// stays quiet until the game waits or ends, and speaks again only once the
// browser has shown what came back.
export function quiet() {
    log.setAttribute("aria-live", "off");
}

export function speak() {
    requestAnimationFrame(() => setTimeout(() => log.removeAttribute("aria-live")));
}
