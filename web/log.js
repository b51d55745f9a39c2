// The log: what the game writes, laid out as a terminal shows it, with each
// answer echoed where the player typed it.
const log = document.getElementById("log");
const prompt = document.getElementById("prompt");

// The log holds a block for each turn, the game's output up to and with the
// player's answer, and thirty-two turns to a chapter, so that the browser lays
// out only the newest turn however long the game. The field comes last, on the
// newest turn's last line (see the style sheet). Each line the game writes is
// a text of its own, and a separator is a rule.
const turnsPerChapter = 32;
const separator = /^-( -)+\n$/;
let chapter = null;
let turn = null;
let lineStart = true;

export function show(text, className) {
    if (text === "") {
        return;
    }
    if (turn === null) {
        if (chapter === null || chapter.childElementCount === turnsPerChapter) {
            chapter = document.createElement("div");
            prompt.before(chapter);
        }
        turn = document.createElement("div");
        chapter.append(turn);
    }
    for (const line of text.match(/[^\n]*\n|[^\n]+$/g)) {
        const kind = className ?? (lineStart && separator.test(line) ? "rule" : undefined);
        turn.append(
            kind === undefined
                ? document.createTextNode(line)
                : Object.assign(document.createElement("span"), { className: kind, textContent: line }),
        );
        lineStart = line.endsWith("\n");
    }
}

export function clear() {
    log.replaceChildren(prompt);
    chapter = turn = null;
    lineStart = true;
}

// What follows the player's answer begins the next turn.
export function echo(text) {
    show(text, "echo");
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
