// The saved game: the answers of the game in progress, saved on this device
// after every one, so that a reload, a closed tab or a phone that drops the
// page never costs the player the game: the same answers play the same game,
// as long as the game itself is the same. So beside them is saved the digest
// of all that the game had written when it last waited for the player, and
// how many answers it had read by then: a release that plays differently
// cannot pass its game off as the player's. Each folder of a site saves its
// own. Without storage the game plays on, unsaved.
//
// Several pages of a folder may be open, so every game in progress has a key
// of its own, and what each page needs to know of the others' games is in
// storage, never in one page's memory. The rule:
// - only an answer writes, and it writes its page's game whole, as the
//   folder's newest (its `order` one above every other game's): a load, a
//   replay or a game not yet answered writes nothing, and once the game
//   waits after the answer, the check is brought up to date in the value
//   that answer wrote, while storage still holds it;
// - the game that ends is deleted, whichever page saved it last: a page that
//   brought a game back plays on the same game, under the same key;
// - a load brings back the newest game that storage holds, or a fresh one.
// So the next load brings back the game answered last, or, if that answer
// ended it, the one answered most recently among those still in progress.
// A write that storage refuses leaves the game as storage last took it, and
// is tried again, whole, at the next answer.
const format = "moon-survival answers 3";
// Saved before several games were kept, one to a folder, the first without
// the digest: read as the folder's oldest game, and taken on trust.
const olderFormats = ["moon-survival answers 2", "moon-survival answers 1"];
const folder = `moon-survival ${new URL(".", location.href).pathname}`;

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

// The folder's saved games, readable or not, as [key, value]. The folder's
// own key holds the one game an older release saved; path names are
// percent-encoded, so no other folder's keys begin with this one's and a
// space.
function stored() {
    const games = [];
    for (let index = 0; index < localStorage.length; index++) {
        const key = localStorage.key(index);
        if (key === folder || key?.startsWith(`${folder} `)) {
            games.push([key, localStorage.getItem(key)]);
        }
    }
    return games;
}

// A saved value as a game, or null where it is not one.
function read(value) {
    const isLine = (line) => typeof line === "string" && !/[\r\n]/.test(line);
    try {
        const { format: saved, answers, checked, digest, order = 0 } = JSON.parse(value);
        const readable =
            [format, ...olderFormats].includes(saved) &&
            Array.isArray(answers) &&
            answers.length > 0 &&
            answers.every(isLine) &&
            Number.isSafeInteger(order);
        // Answers sent before the game first waited have no digest yet.
        const unchecked = checked === undefined && digest === undefined;
        const checkable =
            saved !== olderFormats[1] &&
            Number.isInteger(checked) &&
            checked >= 0 &&
            checked <= answers.length &&
            /^[0-9a-f]{16}$/.test(digest);
        return readable && (unchecked || checkable)
            ? { answers, check: unchecked ? null : { checked, digest }, order }
            : null;
    } catch {
        return null;
    }
}

// Thrown where a saved game's answers play another game than the one saved.
export class AnotherGame extends Error {}

// Tells "unsaved" when a write fails, and "saved" when one succeeds after.
export class SavedGame extends EventTarget {
    // The game's key; every answer, the saved ones first; those not yet given
    // to the game, to be given again one at a time; the digest of what the
    // game wrote; the check saved with the answers, as it stood when the game
    // last waited, or as it came back; whether the game has yet to meet it;
    // the value that this page last wrote, and its order; and whether
    // its last write failed.
    #key;
    #answers;
    #replay;
    #written = new Digest();
    #check;
    #unmet;
    #lastWrite = null;
    #unsaved = false;

    constructor(key = SavedGame.#newKey(), answers = [], check = null) {
        super();
        this.#key = key;
        this.#answers = answers;
        this.#replay = [...answers];
        this.#check = check;
        this.#unmet = check !== null;
    }

    static #newKey() {
        const [high, low] = crypto.getRandomValues(new Uint32Array(2));
        return `${folder} ${high.toString(36)}${low.toString(36)}`;
    }

    // The folder's newest game saved on this device, or a fresh one. What the
    // page cannot read as a game is dropped.
    static restore() {
        let newest = null;
        try {
            for (const [key, value] of stored()) {
                const game = read(value);
                if (game === null) {
                    localStorage.removeItem(key);
                } else if (newest === null || game.order > newest.order) {
                    newest = { key, ...game };
                }
            }
        } catch {
            // No storage at all.
        }
        return newest === null ? new SavedGame() : new SavedGame(newest.key, newest.answers, newest.check);
    }

    // Deletes the game, whichever page saved it last.
    forget() {
        try {
            localStorage.removeItem(this.#key);
        } catch {
            // No storage, so nothing saved.
        }
    }

    // Whether the game stands in storage as it stands here, so that the next
    // load brings it back, unless a game answered since comes first.
    get kept() {
        try {
            return this.#answers.length > 0 && !this.#unsaved && localStorage.getItem(this.#key) !== null;
        } catch {
            return false;
        }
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
        try {
            if (!this.#unsaved && this.#lastWrite !== null && localStorage.getItem(this.#key) === this.#lastWrite.value) {
                this.#write(this.#lastWrite.order);
            }
        } catch {
            // The check saved with the answers stands.
        }
    }

    // The game ended, and is deleted: one that never got as far as the check
    // is another game.
    ended() {
        if (this.#unmet) {
            throw new AnotherGame();
        }
        this.forget();
    }

    get #given() {
        return this.#answers.length - this.#replay.length;
    }

    #write(order) {
        const value = JSON.stringify({ format, answers: this.#answers, ...this.#check, order });
        localStorage.setItem(this.#key, value);
        this.#lastWrite = { value, order };
    }

    #save() {
        try {
            this.#write(Math.max(0, ...stored().map(([, value]) => read(value)?.order ?? 0)) + 1);
        } catch {
            // Full or refused: the game stays as storage last took it.
            if (!this.#unsaved) {
                this.#unsaved = true;
                this.dispatchEvent(new Event("unsaved"));
            }
            return;
        }
        if (this.#unsaved) {
            this.#unsaved = false;
            this.dispatchEvent(new Event("saved"));
        }
    }
}
