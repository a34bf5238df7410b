// Serves the drill's page (a built www/ folder) as a careful static web server does: only the
// folder's own files, by GET and HEAD; the page's content security policy as a header, so that
// no other site can frame it; validators (ETag, Last-Modified) for cheap revalidation, nothing
// cached without asking, compression when the browser asks for it. No request can stop it.
//   node serve.mjs FOLDER [PORT] [--host ADDRESS]    (port 8080; host 127.0.0.1)
// --host 0.0.0.0 serves the class's network and prints the addresses pupils type.
import { createServer } from 'node:http';
import { readFileSync, realpathSync, statSync } from 'node:fs';
import { realpath } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import compression from 'compression';
import qrcode from 'qrcode-generator';
import serveStatic from 'serve-static';
import { qrModules } from './page/qr-modules.js';

/**
 * How long a browser may keep a file of the page. The page and the manifest are checked again
 * with the server before each use (ETag, Last-Modified): a new version is seen at once. The
 * service worker's script is never kept: two versions of it have the same size and, copied
 * with the same time stamp, the same validators. The rest are named by their content, such as
 * drill.3f9a0c2b7e41d5a8.js (web/page_names.cmake), and never change.
 * @param {string} path
 */
function cacheControlFor(path) {
    if (/\.[0-9a-f]{16}\.[a-z0-9]+$/.test(path)) return 'public, max-age=31536000, immutable';
    return /(^|[/\\])sw\.js$/.test(path) ? 'no-store' : 'no-cache';
}

/**
 * The headers every answer carries: the page's own content security policy (the one its
 * index.html names) with frame-ancestors, which only a header can carry.
 * @param {string} root
 * @returns {Record<string, string>}
 */
export function securityHeaders(root) {
    const page = readFileSync(join(root, 'index.html'), 'utf8');
    const policy = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(page)?.[1];
    if (!policy) throw new Error(`${root}/index.html names no content security policy`);
    return {
        'Content-Security-Policy': `${policy}; frame-ancestors 'none'`,
        'X-Content-Type-Options': 'nosniff',
        'Referrer-Policy': 'no-referrer',
    };
}

/**
 * Where a request's path leads inside the folder, following links; null where it leads out
 * of the folder or to nothing.
 * @param {string} root  the folder, a real path
 * @param {string} pathname  as the request gives it, percent-encoded
 */
async function fileInFolder(root, pathname) {
    const path = decodeURIComponent(pathname); // throws on a bad escape
    if (path.includes('\0')) throw new URIError('NUL in the path');
    try {
        const file = await realpath(join(root, path.endsWith('/') ? `${path}index.html` : path));
        return file === root || file.startsWith(root + sep) ? file : null;
    } catch {
        return null; // missing, a name too long, a path through a file …
    }
}

/**
 * @param {import('node:http').ServerResponse} response
 * @param {number} status
 * @param {Record<string, string>} [headers]
 */
function answer(response, status, headers = {}) {
    if (response.headersSent) {
        response.destroy();
        return;
    }
    response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
    response.end(`${status}\n`);
}

/**
 * The request handler for a folder.
 * @param {string} folder
 */
export function pageHandler(folder) {
    const root = realpathSync(folder);
    const headers = securityHeaders(root);
    const compress = compression();
    const files = serveStatic(root, {
        index: ['index.html'],
        dotfiles: 'ignore',
        fallthrough: false,
        redirect: false,
        cacheControl: false,
        setHeaders: (response, path) => response.setHeader('Cache-Control', cacheControlFor(path)),
    });
    /**
     * @param {import('node:http').IncomingMessage} request
     * @param {import('node:http').ServerResponse} response
     */
    return async (request, response) => {
        try {
            for (const [name, value] of Object.entries(headers)) response.setHeader(name, value);
            if (request.method !== 'GET' && request.method !== 'HEAD') {
                answer(response, 405, { Allow: 'GET, HEAD' });
                return;
            }
            let file;
            try {
                file = await fileInFolder(root, new URL(request.url ?? '/', 'http://page').pathname);
            } catch {
                answer(response, 400);
                return;
            }
            if (file === null) {
                answer(response, 404);
                return;
            }
            /** @param {any} [error] */
            const done = (error) => answer(response, error?.statusCode === 403 ? 404 : error?.statusCode ?? 404);
            compress(/** @type {any} */ (request), /** @type {any} */ (response), () => {
                files(/** @type {any} */ (request), /** @type {any} */ (response), done);
            });
        } catch {
            answer(response, 500);
        }
    };
}

/**
 * Serves the folder; resolves once listening, rejects if it cannot listen.
 * @param {string} folder
 * @param {{port?: number, host?: string}} [options]
 * @returns {Promise<import('node:http').Server>}
 */
export function serve(folder, { port = 0, host = '127.0.0.1' } = {}) {
    const server = createServer(pageHandler(folder));
    // A request the server cannot even read is answered, never left to stop the process.
    server.on('clientError', (_error, socket) => {
        if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
        else socket.destroy();
    });
    return new Promise((listening, failed) => {
        server.once('error', failed);
        server.listen(port, host, () => {
            server.off('error', failed);
            listening(server);
        });
    });
}

/**
 * The addresses pupils type: this computer's own, and, when serving every address, each of
 * its addresses on the networks it is on.
 * @param {string} host
 * @param {number} port
 */
export function addressesFor(host, port) {
    const url = (/** @type {string} */ address) =>
        `http://${address.includes(':') ? `[${address}]` : address}:${port}/`;
    if (host !== '0.0.0.0' && host !== '::') return [url(host)];
    const others = Object.values(networkInterfaces())
        .flat()
        .filter((a) => a && !a.internal && (a.family === 'IPv4' || host === '::'))
        .map((a) => url(/** @type {import('node:os').NetworkInterfaceInfo} */ (a).address));
    return [url('127.0.0.1'), ...others];
}

/**
 * Whether an address's host is this computer's own, which pupils' devices cannot reach.
 * @param {string} hostname  as a URL names it
 */
function isThisComputer(hostname) {
    return hostname === 'localhost' || /^127\./.test(hostname) || hostname === '[::1]';
}

/**
 * The text as a QR code for a terminal, two rows of modules to a line; light modules are drawn
 * as blocks. In colour (on a terminal) it is drawn white on black whatever the terminal's own
 * colours, so it reads the right way round on light terminals too.
 * @param {string} text
 * @param {{colour?: boolean}} [options]
 */
export function terminalQrCode(text, { colour = false } = {}) {
    const { size, isDark } = qrModules(qrcode, text);
    const light = (/** @type {number} */ row, /** @type {number} */ column) => row < size
        && !isDark(row, column);
    const lines = [];
    for (let row = 0; row < size; row += 2) {
        let line = '';
        for (let column = 0; column < size; ++column) {
            const top = light(row, column);
            const bottom = light(row + 1, column);
            line += top && bottom ? '█' : top ? '▀' : bottom ? '▄' : ' ';
        }
        lines.push(colour ? `\x1b[97;40m${line}\x1b[0m` : line);
    }
    return lines.join('\n');
}

/** @param {string} message */
function fail(message, status = 1) {
    console.error(`serve: ${message}`);
    process.exit(status);
}

function main() {
    let parsed;
    try {
        parsed = parseArgs({
            allowPositionals: true,
            options: { host: { type: 'string', default: '127.0.0.1' } },
        });
    } catch (error) {
        return fail(`${/** @type {Error} */ (error).message}. Usage: serve.mjs FOLDER [PORT] [--host ADDRESS]`, 2);
    }
    const [folder, portText = '8080', ...rest] = parsed.positionals;
    if (folder === undefined || rest.length > 0) {
        return fail('usage: serve.mjs FOLDER [PORT] [--host ADDRESS]', 2);
    }
    const port = Number(portText);
    // 0 asks for any free port (the tests use it).
    if (!/^\d+$/.test(portText) || port > 65535) {
        return fail(`the port must be a whole number from 1 to 65535, not '${portText}'`, 2);
    }
    try {
        if (!statSync(join(folder, 'index.html')).isFile()) throw new Error();
    } catch {
        return fail(`there is no page in '${folder}' (build it with: bash scripts/build-web.sh)`);
    }
    const host = /** @type {string} */ (parsed.values.host);
    serve(folder, { port, host }).then((server) => {
        const { port: listening } = /** @type {import('node:net').AddressInfo} */ (server.address());
        console.log('ドリルを配信しています (the drill is served).');
        let toPupils = false;
        for (const address of addressesFor(host, listening)) {
            const forPupils = !isThisComputer(new URL(address).hostname);
            toPupils ||= forPupils;
            console.log(forPupils ? '\n生徒の端末から (on pupils\' devices):' : '\nこのパソコンから (on this computer):');
            console.log(`  ドリル (the drill):             ${address}`);
            console.log(`  先生向けの案内 (for teachers):  ${address}teacher.html`);
            if (forPupils) {
                console.log(terminalQrCode(address, { colour: process.stdout.isTTY }).replace(/^/gm, '  '));
            }
        }
        if (!toPupils) {
            console.log('  (only this computer can reach it; --host 0.0.0.0 serves the class\'s network)');
        } else {
            // Over plain http a page is no secure context: browsers keep no service worker.
            console.log(`
注意: http で配信しています。生徒の端末では、このパソコンが配信している間、ネットワークに
つながっているときだけドリルを使えます。端末に保存してオフラインで使ったり、ホーム画面に追加
したりはできません。それには、学校の https のサーバーにドリルを置いてください（先生向けの
案内を見てください）。
Note: this is plain http. Pupils' devices can use the drill only while this computer serves
it and they are online: they cannot keep it for offline use or add it to the home screen.
For that, put the drill on the school's https server (see the page for teachers).`);
        }
        console.log('\n終了するには Ctrl+C を押してください (stop with Ctrl+C).');
    }, (/** @type {NodeJS.ErrnoException} */ error) => {
        const reasons = {
            EADDRINUSE: `port ${port} is already in use; give another port, such as ${port === 65535 ? 8081 : port + 1}`,
            EACCES: `this user may not serve on port ${port}; give a port from 1024 up`,
            EADDRNOTAVAIL: `this computer has no address ${host}`,
            ENOTFOUND: `no address is known by the name ${host}`,
        };
        fail(reasons[/** @type {keyof reasons} */ (error.code)] ?? `cannot serve: ${error.message}`);
    });
}

// Run as a program (from any folder, whatever characters its path holds), not when imported.
if (process.argv[1] && realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) main();
