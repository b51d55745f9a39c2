// The site served by Debian's nginx with the site's own configuration, at a
// host's root and in a sub-folder: each kind of file with its type, gzipped
// where that helps (to about a third, in all), cached for a year where its
// name is its contents and otherwise asked again and sent whole, a missing
// file never kept, and every answer with the page's security headers and the
// host's own.
//
//   node nginx_test.mjs NGINX SITE_DIR
import assert from "node:assert/strict";
import { readFile, readdir, stat } from "node:fs/promises";
import { get } from "node:http";
import { join } from "node:path";
import { test } from "node:test";
import { hsts, serveNginx } from "./site_server.mjs";

const [nginx, siteDir] = process.argv.slice(2);
const names = await readdir(siteDir, { recursive: true });
const find = (pattern) => names.find((name) => pattern.test(name));
const year = "public, max-age=31536000, immutable";
const security = {
    "content-security-policy":
        "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; object-src 'none'; " +
        "base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
    "x-content-type-options": "nosniff",
    "referrer-policy": "no-referrer",
    // The host's own, which the site's location repeats.
    "strict-transport-security": hsts,
};

// A path, and the type, encoding and caching that it must be served with.
const files = [
    ["", "text/html; charset=utf-8", "gzip", "no-cache"],
    ["index.html", "text/html; charset=utf-8", "gzip", "no-cache"],
    ["service-worker.js", "text/javascript; charset=utf-8", "gzip", "no-cache"],
    ["manifest.webmanifest", "application/manifest+json; charset=utf-8", "gzip", "no-cache"],
    ["licenses.txt", "text/plain; charset=utf-8", "gzip", "no-cache"],
    ["icon.svg", "image/svg+xml; charset=utf-8", "gzip", "no-cache"],
    ["icon-192.png", "image/png", null, "no-cache"],
    [find(/^main\.\w{16}\.js$/), "text/javascript; charset=utf-8", "gzip", year],
    [find(/^moon-survival\.\w{16}\.wasm$/), "application/wasm", "gzip", year],
    [find(/^vendor\/browser_wasi_shim-[\d.]+\/wasi\.js$/), "text/javascript; charset=utf-8", "gzip", year],
];

test("the hosting guide and the page say the policy that nginx sends", async () => {
    const policy = security["content-security-policy"];
    const guide = await readFile(new URL("../../doc/hosting.md", import.meta.url), "utf8");
    assert.ok(guide.includes(`Content-Security-Policy: ${policy}\n`), "doc/hosting.md says another policy");
    // The page's own narrows the style to its release's, by its hash, and
    // leaves out the framing, which only a header can forbid.
    const [, page] = (await readFile(join(siteDir, "index.html"), "utf8")).match(/Security-Policy" content="([^"]*)"/);
    assert.equal(`${page.replace(/'sha256-[^']*'/, "'unsafe-inline'")}; frame-ancestors 'none'`, policy);
});

// The bytes that nginx sends for URL to a browser that takes gzip.
const gzipped = (url) =>
    new Promise((resolve, reject) =>
        get(url, { headers: { "accept-encoding": "gzip" } }, (response) => {
            let bytes = 0;
            response.on("data", (chunk) => (bytes += chunk.length));
            response.on("end", () => resolve(bytes));
        }).on("error", reject),
    );

for (const folder of ["/", "/moon-survival/"]) {
    test(`served by nginx at ${folder}`, async () => {
        const site = await serveNginx(siteDir, nginx, folder);
        try {
            for (const [path, type, encoding, cache] of files) {
                const response = await fetch(site.url + path, { headers: { "accept-encoding": "gzip" } });
                const headers = Object.fromEntries(
                    ["content-type", "content-encoding", "cache-control", ...Object.keys(security)].map((name) => [
                        name,
                        response.headers.get(name),
                    ]),
                );
                // Its validators: an ETag only where it may be answered "not
                // modified", and a Last-Modified, which nginx always sends.
                headers.validators = ["etag", "last-modified"].filter((name) => response.headers.has(name));
                const expected = {
                    "content-type": type,
                    "content-encoding": encoding,
                    "cache-control": cache,
                    ...security,
                    validators: cache === year ? ["etag", "last-modified"] : ["last-modified"],
                };
                // Only what never changes may be answered "not modified".
                const revalidated = await fetch(site.url + path, {
                    headers: { "if-modified-since": response.headers.get("last-modified") },
                });
                assert.deepEqual(
                    [response.status, headers, revalidated.status],
                    [200, expected, cache === year ? 304 : 200],
                    path,
                );
            }
            // Everything but the PNG icons shrinks to about a third.
            let [raw, sent] = [0, 0];
            for (const name of names.filter((name) => !name.endsWith(".png"))) {
                const file = await stat(join(siteDir, name));
                if (file.isFile()) {
                    [raw, sent] = [raw + file.size, sent + (await gzipped(site.url + name))];
                }
            }
            assert.ok(sent < 0.4 * raw, `${sent} bytes sent for ${raw}`);
            // A file not there yet, as in the middle of an upload, is never kept.
            for (const path of ["no-such-file.js", "console.0123456789abcdef.js", "vendor/shim-9.9.9/wasi.js"]) {
                const missing = await fetch(site.url + path);
                assert.deepEqual(
                    [missing.status, missing.headers.get("cache-control"), missing.headers.get("strict-transport-security")],
                    [404, "no-store", hsts],
                    path,
                );
            }
        } finally {
            site.close();
        }
    });
}
