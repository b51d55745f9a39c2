// The saved game: the answers of the game in progress, saved on this device
// after every one, so that a reload, a closed tab or a phone that drops the
// page never costs the player the game: the same answers play the same game,
// as long as the game itself is the same. So beside them is saved the digest
// of all that the game had written when it last waited for the player, and
// how many answers it had read by then: a release that plays differently
// cannot pass its game off as the player's. Each folder of a site saves its
// own. Without storage the game plays on, unsaved. With two pages of a folder
// open, the one answered last is saved, and a page deletes only what it saved
// itself: the value that it last read or wrote, and only while storage still
// holds it.
const format = "moon-survival answers 2";
// Saved before the digest, and taken on trust.
const uncheckedFormat = "moon-survival answers 1";
const key = `moon-survival ${new URL(".", location.href).pathname}`;
// The value this page last read or wrote, and another page's game that its
// last write replaced: a game that this page ends gives that one back.
let ours = null;
let displaced = null;

// A running digest of everything the game writes. It guards against another
// release of the game, not against an attacker: two 32-bit FNV-1a lanes with
// different multipliers.
class Digest {
    #a = 0x811c9dc5;
    #b = 0x9747b28c;

    add(bytes) {
        let a = this.#a;
        let b = this.#b;
        for (const byte of bytes) {
            a = Math.imul(a ^ byte, 0x01000193);
            b = Math.imul(b ^ byte, 0x5bd1e995);
        }
        this.#a = a;
        this.#b = b;
    }

    get value() {
        const hex = (lane) => (lane >>> 0).toString(16).padStart(8, "0");
        return hex(this.#a) + hex(this.#b);
    }
}

// Thrown where a saved game's answers play another game than the one saved.
export class AnotherGame extends Error {}

export class SavedGame extends EventTarget {
    // Every answer, the saved ones first; those not yet given to the game,
    // to be given again one at a time; the digest of what the game wrote;
    // the check saved with the answers, as it stood when the game last
    // waited, or as it came back; and whether the game has yet to meet it.
    #answers;
    #replay;
    #written = new Digest();
    #check;
    #unmet;
    #unsaved = false;

    constructor(answers = [], check = null) {
        super();
        this.#answers = answers;
        this.#replay = [...answers];
        this.#check = check;
        this.#unmet = check !== null;
    }

    // The game saved on this device, or a fresh one. What the page cannot
    // read as its own is dropped.
    static restore() {
        const isLine = (line) => typeof line === "string" && !/[\r\n]/.test(line);
        try {
            const value = localStorage.getItem(key);
            ours = value;
            if (value === null) {
                return new SavedGame();
            }
            const { format: saved, answers, checked, digest } = JSON.parse(value);
            const readable =
                [format, uncheckedFormat].includes(saved) && Array.isArray(answers) && answers.every(isLine);
            // Answers sent before the game first waited have no digest yet.
            const unchecked = checked === undefined && digest === undefined;
            const checkable =
                saved === format &&
                Number.isInteger(checked) &&
                checked >= 0 &&
                checked <= answers.length &&
                /^[0-9a-f]{16}$/.test(digest);
            if (readable && (unchecked || checkable)) {
                // With no answers, there is nothing to check.
                return new SavedGame(answers, unchecked || answers.length === 0 ? null : { checked, digest });
            }
        } catch {
            // Unreadable, or no storage at all.
        }
        SavedGame.forget();
        return new SavedGame();
    }

    // Deletes the game that this page saved, unless another page has saved
    // its own since.
    static forget() {
        try {
            if (ours !== null && localStorage.getItem(key) === ours) {
                if (displaced === null) {
                    localStorage.removeItem(key);
                } else {
                    localStorage.setItem(key, displaced);
                }
            }
        } catch {
            // No storage, so nothing saved.
        }
        ours = displaced = null;
    }

    // Whether the game's answers are saved, so that the next load brings it
    // back.
    get kept() {
        return this.#answers.length > 0 && !this.#unsaved;
    }

    // Whether answers wait to be given to the game again.
    get replaying() {
        return this.#replay.length > 0;
    }

    // Saves the player's answer, and tells whether it waits behind those
    // given again, rather than going to the game at once.
    add(answer) {
        this.#answers.push(answer);
        this.#save();
        if (this.replaying) {
            this.#replay.push(answer);
            return true;
        }
        return false;
    }

    wrote(bytes) {
        this.#written.add(bytes);
    }

    // The game reads with nothing unread: once the answers up to the check
    // are given again, it must have written what it wrote then. Gives the
    // next answer to give again, if any.
    next() {
        if (this.#unmet && this.#given === this.#check.checked) {
            if (this.#written.value !== this.#check.digest) {
                throw new AnotherGame();
            }
            this.#unmet = false;
        }
        return this.#replay.shift();
    }

    // The game waits for the player, having read every answer given.
    waiting() {
        this.#check = { checked: this.#given, digest: this.#written.value };
        if (this.#answers.length > 0) {
            this.#save();
        }
    }

    // The game ended: one that never got as far as the check is another game.
    ended() {
        if (this.#unmet) {
            throw new AnotherGame();
        }
    }

    get #given() {
        return this.#answers.length - this.#replay.length;
    }

    // Once a save fails, the game plays on unsaved, and says so once.
    #save() {
        if (this.#unsaved) {
            return;
        }
        const value = JSON.stringify({ format, answers: this.#answers, ...this.#check });
        try {
            const before = localStorage.getItem(key);
            displaced = before === ours ? null : before;
            localStorage.setItem(key, value);
            ours = value;
        } catch {
            // Full or refused: an older game saved would come back wrong.
            SavedGame.forget();
            this.#unsaved = true;
            this.dispatchEvent(new Event("unsaved"));
        }
    }
}
