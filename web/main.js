// The page's console: joins the log, the game's run, the saved game and the
// offline copy, and owns the page's controls.
import { clear, echo, quiet, settle, show, speak } from "./log.js";
import { Keyboard, load, play } from "./run.js";
import { AnotherGame, SavedGame } from "./saved-game.js";
import { updateOfflineCopy } from "./offline-copy.js";

const prompt = document.getElementById("prompt");
const answer = document.getElementById("answer");
const send = document.getElementById("send");
const status = document.getElementById("status");
const again = document.getElementById("again");
const resume = document.getElementById("resume");

// The game in progress: its standard input, where answers sent while the
// module loads wait for its first read, echoed at once; its saved game, whose
// answers, and any sent while it comes back, are given and echoed one at a
// time when the game reads with nothing unread, so that each stands at its
// prompt, as it would in a terminal; and whether it is coming back.
let keyboard = new Keyboard();
let saved = new SavedGame();
let resuming = false;

// The status line: what was said last, and after it, for as long as the
// browser refuses to save the game or storage is full, that the game plays
// on unsaved.
let said = status.textContent;
let unsaved = "";

function say(message) {
    said = message;
    status.textContent = unsaved && said ? sentences(said, unsaved) : said || unsaved;
}

// Each ends with a full stop, where it has no stop of its own.
function sentences(...texts) {
    return texts.map((text) => text.replace(/[^.…]$/, "$&.")).join(" ");
}

// A new saved game has yet to fail.
function telling(game) {
    unsaved = "";
    say(said);
    game.addEventListener("unsaved", () => {
        unsaved = "Gra nie jest już zapisywana na tym urządzeniu, ale toczy się dalej.";
        say(said);
    });
    game.addEventListener("saved", () => {
        unsaved = "";
        say(said);
    });
    return game;
}

function give(line) {
    echo(`${line}\n`);
    keyboard.send(`${line}\n`);
}

function tell(message) {
    resuming = false;
    say(message);
    speak();
}

// The game waits for the player, having read every answer given.
function waiting() {
    if (resuming) {
        tell("Wznowiono przerwaną grę. Aby ją zakończyć, wpisz 0 w menu.");
    }
    saved.waiting();
    answer.scrollIntoView({ block: "nearest" });
}

// What the game writes goes to the log and into the saved game's digest.
function write(bytes, text, className) {
    saved.wrote(bytes);
    show(text, className);
}

// The game reads: once it has written its opening, and at every prompt, where
// a saved game gives its next answer when nothing is unread.
function reading() {
    settle();
    const line = keyboard.empty ? saved.next() : undefined;
    if (line !== undefined) {
        give(line);
    }
}

async function round(game) {
    let ending;
    try {
        const code = await play(game, keyboard, {
            output: write,
            error: (bytes, text) => write(bytes, text, "error"),
            reading,
            waiting,
        });
        saved.ended();
        ending = code === 0 ? "Gra zakończona." : `Gra zakończona z kodem wyjścia ${code}.`;
    } catch (error) {
        if (error instanceof AnotherGame) {
            saved.forget();
            newGame(game);
            tell("Przerwanej gry nie udało się przenieść do tej wersji, więc zaczyna się nowa gra.");
            return;
        }
        // Not the game's own end, so its saved game stays for the next load.
        ending = `Gra przerwana przez błąd: ${error.message}`;
        if (saved.kept) {
            ending = sentences(ending, "Zapisana gra wróci po ponownym wczytaniu strony.");
            resume.hidden = false;
        }
    }
    // What the game wrote before it ended stands, had it never read.
    settle();
    answer.disabled = send.disabled = true;
    tell(ending);
    again.hidden = false;
    // Enter brings back a game that an error kept; a new one is a choice.
    (resume.hidden ? again : resume).focus();
}

function takeAnswers() {
    answer.disabled = send.disabled = false;
    answer.focus();
}

function newGame(game) {
    clear();
    keyboard = new Keyboard();
    saved = telling(new SavedGame());
    takeAnswers();
    round(game);
}

prompt.addEventListener("submit", (event) => {
    event.preventDefault();
    if (!saved.add(answer.value)) {
        give(answer.value);
    }
    answer.value = "";
});

// A click anywhere on the console, the send button's too, leaves the player
// typing in the field.
document.getElementById("terminal").addEventListener("click", () => {
    if (!answer.disabled && document.getSelection().isCollapsed) {
        answer.focus();
    }
});

async function start() {
    saved = telling(SavedGame.restore());
    if (saved.replaying) {
        // The page's opening is a fresh game's, which this is not.
        resuming = true;
        clear();
        quiet();
    }
    takeAnswers();
    // A failure to load is left to the page's error report.
    const game = await load();
    // Nor does the game start behind a failure reported while it loaded.
    if (document.documentElement.dataset.failed !== undefined) {
        return;
    }
    again.addEventListener("click", () => {
        again.hidden = resume.hidden = true;
        say("");
        newGame(game);
    });
    resume.addEventListener("click", () => location.reload());
    say("");
    document.getElementById("terminal").dataset.game = "running";
    round(game);
    updateOfflineCopy();
}

// A failure to load is left to the page's error report, and a browser too old
// for the page is told so instead.
const { unsupported, failed } = document.documentElement.dataset;
if (unsupported === undefined && failed === undefined) {
    start();
}
