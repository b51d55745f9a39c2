// The game's run: the WebAssembly module, with what the player sends as its
// standard input and the log as its standard output, paused inside its read
// until the player answers.
import WASI, { WASIProcExit } from "./vendor/browser_wasi_shim/wasi.js";
import { Fd } from "./vendor/browser_wasi_shim/fd.js";
import { ERRNO_SUCCESS } from "./vendor/browser_wasi_shim/wasi_defs.js";

// Standard input: what the player has sent and the game has not read yet.
export class Keyboard extends Fd {
    #unread = new Uint8Array();
    #answered = () => {};

    send(text) {
        const bytes = new TextEncoder().encode(text);
        const unread = new Uint8Array(this.#unread.length + bytes.length);
        unread.set(this.#unread);
        unread.set(bytes, this.#unread.length);
        this.#unread = unread;
        this.#answered();
    }

    get empty() {
        return this.#unread.length === 0;
    }

    // Resolves once the player sends something.
    answer() {
        return new Promise((resolve) => (this.#answered = resolve));
    }

    fd_read(size) {
        const data = this.#unread.subarray(0, size);
        this.#unread = this.#unread.subarray(data.length);
        return { ret: ERRNO_SUCCESS, data };
    }
}

// Standard output or error: gives `write` each write's bytes and its text,
// decoded as UTF-8 even where a letter spans writes.
class Screen extends Fd {
    #decoder = new TextDecoder();
    #write;

    constructor(write) {
        super();
        this.#write = write;
    }

    fd_write(data) {
        this.#write(data, this.#decoder.decode(data, { stream: true }));
        return { ret: ERRNO_SUCCESS, nwritten: data.byteLength };
    }
}

async function compile() {
    const response = await fetch("moon-survival.wasm");
    if (!response.ok) {
        throw Object.assign(new Error(`nie udało się pobrać gry (HTTP ${response.status})`), { url: response.url });
    }
    // Compiled while it downloads, where the server names its type.
    return response.headers.get("content-type") === "application/wasm"
        ? WebAssembly.compileStreaming(response)
        : WebAssembly.compile(await response.arrayBuffer());
}

// The game, compiled, with what pauses it as it reads. Asyncify's library
// uses WebAssembly as it loads, so it is loaded only here, where the browser
// is known to have WebAssembly.
export async function load() {
    const [{ instantiate }, module] = await Promise.all([import("./vendor/asyncify-wasm/asyncify.js"), compile()]);
    return { module, instantiate };
}

// Plays one run of the `game` that `load` gave, reading `keyboard` and
// writing to `output` and `error`, and gives its exit status. Each time the
// game reads, `reading` may send it something; with nothing unread, it calls
// `waiting` and waits for the player.
export async function play({ module, instantiate }, keyboard, { output, error, reading, waiting }) {
    const wasi = new WASI([], [], [keyboard, new Screen(output), new Screen(error)]);
    const { fd_read } = wasi.wasiImport;
    const instance = await instantiate(module, {
        wasi_snapshot_preview1: {
            ...wasi.wasiImport,
            fd_read(fd, ...rest) {
                if (fd === 0) {
                    reading();
                }
                if (fd !== 0 || !keyboard.empty) {
                    return fd_read(fd, ...rest);
                }
                waiting();
                return keyboard.answer().then(() => fd_read(fd, ...rest));
            },
        },
    });
    // The shim's own start() cannot wait for a game that pauses.
    wasi.inst = instance;
    try {
        await instance.exports._start();
        return 0;
    } catch (error) {
        if (error instanceof WASIProcExit) {
            return error.code;
        }
        throw error;
    }
}
