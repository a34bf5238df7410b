// Serves a folder on 127.0.0.1 as any static file server would, for trying and testing the
// page. Prints the address, then serves until it is stopped.
//   node serve.mjs FOLDER [PORT]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

/** @type {Record<string, string>} */
const types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.gif': 'image/gif',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
};

/**
 * @param {string} folder
 * @param {number} [port]
 * @returns {Promise<import('node:http').Server>}
 */
export function serve(folder, port = 0) {
    const root = resolve(folder);
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
        const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
        const type = types[extname(file)];
        // Only the folder's own files, and only the kinds the page uses.
        if ((file !== root && !file.startsWith(root + sep)) || type === undefined) {
            response.writeHead(404).end();
            return;
        }
        try {
            const body = await readFile(file);
            response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((done) => {
        server.listen(port, '127.0.0.1', () => done(server));
    });
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const server = await serve(process.argv[2] ?? '.', Number(process.argv[3] ?? 8080));
    const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
    console.log(`The drill is at http://127.0.0.1:${port}/`);
}
