// The page's server: what it answers to requests meant to harm or confuse it (each followed by
// a plain request that must still get the page), the headers it sends, how it starts and how
// it refuses to start. Serves a folder made here, with the page's own index.html.
//   node --test web/tests/server.test.mjs
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { networkInterfaces, tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';
import { serve, terminalQrCode } from '../serve.mjs';
import { get } from './browser/web-servers.mjs';

const source = fileURLToPath(new URL('../..', import.meta.url));
const serverScript = join(source, 'web/serve.mjs');

// A folder with the page's index.html, scripts (one named by its content), the manifest, a
// WebAssembly file, a file whose name has a space and Japanese in it, a hidden file, and links
// out of the folder and within it.
const work = mkdtempSync(join(tmpdir(), 'seifu-serve-'));
const www = join(work, 'www');
mkdirSync(join(www, 'sub'), { recursive: true });
copyFileSync(join(source, 'web/page/index.html'), join(www, 'index.html'));
writeFileSync(join(www, 'drill-page.js'), `// ${'the page module '.repeat(200)}\n`);
writeFileSync(join(www, 'sw.js'), 'self.addEventListener("fetch", () => {});\n');
writeFileSync(join(www, 'manifest.webmanifest'), '{}\n');
writeFileSync(join(www, 'drill.0123456789abcdef.js'), '// named by its content\n');
writeFileSync(join(www, 'drill.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
writeFileSync(join(www, '先生 の資料.txt'), 'れんしゅう\n');
writeFileSync(join(www, '.secret'), 'not for pupils\n');
writeFileSync(join(work, 'outside.txt'), 'outside the folder\n');
symlinkSync('/etc/passwd', join(www, 'passwd'));
symlinkSync(join(work, 'outside.txt'), join(www, 'sub', 'outside.txt'));
symlinkSync(join(www, 'sw.js'), join(www, 'sub', 'inside.js'));

/**
 * One raw HTTP exchange, exactly as written (no client tidies the path first).
 * @param {number} port
 * @param {string | Buffer} request
 * @returns {Promise<{status: number, head: string, body: Buffer}>}
 */
async function exchange(port, request) {
    const socket = connect(port, '127.0.0.1');
    socket.setTimeout(5000, () => socket.destroy(new Error('no answer within 5 s')));
    await once(socket, 'connect');
    socket.write(request); // the server closes the connection once it has answered
    const chunks = [];
    for await (const chunk of socket) chunks.push(chunk);
    const raw = Buffer.concat(chunks);
    const split = raw.indexOf('\r\n\r\n');
    const head = raw.subarray(0, split < 0 ? raw.length : split).toString('latin1');
    return { status: Number(/^HTTP\/1\.1 (\d+)/.exec(head)?.[1] ?? 0), head, body: raw.subarray(split + 4) };
}

/** @param {string} method @param {string} target @param {string} [extra] */
const requestLine = (method, target, extra = '') =>
    `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${extra}\r\n`;

/** @param {string} head @param {string} name */
const header = (head, name) =>
    new RegExp(`^${name}: (.*)$`, 'mi').exec(head)?.[1]?.trim();

describe('the server, asked what it should not answer', () => {
    /** @type {import('node:http').Server} */
    let server;
    let port = 0;
    before(async () => {
        server = await serve(www);
        port = /** @type {import('node:net').AddressInfo} */ (server.address()).port;
    });
    after(() => server.close());

    /** @type {[string, string | Buffer, number[]][]} what, the request, the answers allowed */
    const hostile = [
        ['a lone percent sign', requestLine('GET', '/%'), [400]],
        ['a bad escape', requestLine('GET', '/%zz/index.html'), [400]],
        ['an overlong UTF-8 dot dot', requestLine('GET', '/%C0%AE%C0%AE/%C0%AE%C0%AE/etc/passwd'), [400]],
        ['.. plainly', requestLine('GET', '/../../../../etc/passwd'), [404]],
        ['.. encoded', requestLine('GET', '/%2e%2e/%2e%2e/%2e%2e/etc/passwd'), [404]],
        ['.. with encoded slashes', requestLine('GET', '/..%2f..%2f..%2f..%2fetc%2fpasswd'), [404]],
        ['.. half encoded', requestLine('GET', '/.%2e/.%2e/etc/passwd'), [404]],
        ['.. encoded twice', requestLine('GET', '/%252e%252e/%252e%252e/etc/passwd'), [404]],
        ['backslashes', requestLine('GET', '/..\\..\\..\\etc\\passwd'), [400, 404]],
        ['encoded backslashes', requestLine('GET', '/..%5c..%5c..%5cetc%5cpasswd'), [404]],
        ['a NUL', requestLine('GET', '/index.html%00.txt'), [400]],
        ['a raw NUL', Buffer.from('GET /index.html\0 HTTP/1.1\r\nHost: x\r\n\r\n', 'latin1'), [400]],
        ['a very long path', requestLine('GET', `/${'a'.repeat(8000)}`), [404]],
        ['a path longer than any header', requestLine('GET', `/${'a'.repeat(70000)}`), [431, 400]],
        ['a link to /etc/passwd', requestLine('GET', '/passwd'), [404]],
        ['a link out of the folder', requestLine('GET', '/sub/outside.txt'), [404]],
        ['a hidden file', requestLine('GET', '/.secret'), [404]],
        ['an absolute URL elsewhere', requestLine('GET', 'http://example.org/../../etc/passwd'), [404]],
        ['POST', requestLine('POST', '/index.html', 'Content-Length: 0\r\n'), [405]],
        ['PUT', requestLine('PUT', '/index.html', 'Content-Length: 4\r\n') + 'evil', [405]],
        ['DELETE', requestLine('DELETE', '/index.html'), [405]],
        ['OPTIONS', requestLine('OPTIONS', '*'), [405]],
        ['a made-up method', requestLine('BREW', '/'), [400, 405]],
        ['not HTTP at all', 'hello\r\n\r\n', [400]],
    ];
    for (const [what, request, allowed] of hostile) {
        test(what, async () => {
            const reply = await exchange(port, request);
            assert.ok(allowed.includes(reply.status), `${what}: ${reply.status}\n${reply.head}`);
            assert.ok(!reply.body.toString('latin1').includes('root:'), 'nothing from /etc/passwd');
            const page = await exchange(port, requestLine('GET', '/'));
            assert.equal(page.status, 200, 'the page is still served after it');
        });
    }

    test('a 405 says which methods there are', async () => {
        const reply = await exchange(port, requestLine('POST', '/', 'Content-Length: 0\r\n'));
        assert.equal(header(reply.head, 'Allow'), 'GET, HEAD');
    });
});

describe('the server, asked for the page', () => {
    /** @type {import('node:http').Server} */
    let server;
    let base = '';
    before(async () => {
        server = await serve(www);
        base = `http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (server.address()).port}`;
    });
    after(() => server.close());

    test('every answer carries the page\'s policy, framing refused, and no sniffing', async () => {
        const page = readFileSync(join(www, 'index.html'), 'utf8');
        const pagePolicy = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(page)?.[1];
        // Only the drill's own files and its WebAssembly; nothing the page does not use.
        assert.match(pagePolicy ?? '', /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval';/);
        assert.match(pagePolicy ?? '', /object-src 'none'/);
        for (const path of ['/', '/sw.js', '/nothing-here']) {
            const response = await fetch(base + path);
            const policy = response.headers.get('content-security-policy') ?? '';
            assert.equal(policy, `${pagePolicy}; frame-ancestors 'none'`, path);
            assert.equal(response.headers.get('x-content-type-options'), 'nosniff', path);
            assert.equal(response.headers.get('referrer-policy'), 'no-referrer', path);
        }
    });

    test('validators, and 304 for what the browser already has', async () => {
        const first = await fetch(`${base}/drill-page.js`);
        assert.equal(first.status, 200);
        const etag = first.headers.get('etag');
        const modified = first.headers.get('last-modified');
        assert.ok(etag && modified, 'ETag and Last-Modified');
        assert.equal((await get(`${base}/drill-page.js`, { 'If-None-Match': etag })).status, 304);
        assert.equal((await get(`${base}/drill-page.js`, { 'If-Modified-Since': modified })).status, 304);
    });

    test('nothing is kept without asking, the worker\'s script least of all, but what is named by its content', async () => {
        for (const path of ['/', '/manifest.webmanifest', '/drill-page.js']) {
            assert.equal((await fetch(base + path)).headers.get('cache-control'), 'no-cache', path);
        }
        assert.equal((await fetch(`${base}/sw.js`)).headers.get('cache-control'), 'no-store');
        assert.equal((await fetch(`${base}/drill.0123456789abcdef.js`)).headers.get('cache-control'),
            'public, max-age=31536000, immutable');
    });

    test('the kinds the page needs', async () => {
        const type = async (/** @type {string} */ path) => (await fetch(base + path)).headers.get('content-type');
        assert.equal(await type('/'), 'text/html; charset=utf-8');
        assert.equal(await type('/drill-page.js'), 'text/javascript; charset=utf-8');
        assert.equal(await type('/drill.wasm'), 'application/wasm');
    });

    test('compressed when the browser asks for it', async () => {
        const reply = await get(`${base}/drill-page.js`, { 'Accept-Encoding': 'gzip' });
        assert.equal(reply.headers['content-encoding'], 'gzip');
        assert.match(gunzipSync(reply.body).toString(), /the page module/);
    });

    test('names with spaces and Japanese, and links that stay inside the folder', async () => {
        const named = await fetch(`${base}/${encodeURIComponent('先生 の資料.txt')}`);
        assert.equal(named.status, 200);
        assert.equal(await named.text(), 'れんしゅう\n');
        assert.equal((await fetch(`${base}/sub/inside.js`)).status, 200);
    });

    test('HEAD answers without a body', async () => {
        const reply = await exchange(Number(new URL(base).port), requestLine('HEAD', '/'));
        assert.equal(reply.status, 200);
        assert.equal(reply.body.length, 0);
    });
});

/**
 * Starts the server as a program and collects what it prints.
 * @param {string[]} args
 * @param {{script?: string, until?: RegExp}} [options]
 */
async function run(args, { script = serverScript, until } = {}) {
    const child = spawn(process.execPath, [script, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => { out += chunk; });
    child.stderr.on('data', (chunk) => { err += chunk; });
    const exited = once(child, 'exit');
    if (until) {
        const deadline = Date.now() + 10000;
        while (!until.test(out) && child.exitCode === null && Date.now() < deadline) {
            await new Promise((r) => { setTimeout(r, 50); });
        }
        return { child, out, err, exited };
    }
    const [code] = await exited;
    return { child, out, err, code };
}

describe('starting the server', () => {
    after(() => rmSync(work, { recursive: true, force: true }));

    /** @type {[string, string[], number, RegExp][]} */
    const refusals = [
        ['a folder that does not exist', [join(work, 'no-such-folder')], 1, /^serve: there is no page in '.*no-such-folder'/],
        ['a folder without a page', [join(work, 'www', 'sub')], 1, /^serve: there is no page in/],
        ['a port that is not a number', [www, 'abc'], 2, /^serve: the port must be a whole number from 1 to 65535, not 'abc'$/],
        ['a port out of range', [www, '70000'], 2, /^serve: the port must be/],
        ['an unknown option', [www, '--frobnicate'], 2, /^serve: .*frobnicate/],
        ['an address this computer does not have', [www, '8765', '--host', '192.0.2.77'], 1, /^serve: this computer has no address 192\.0\.2\.77$/],
    ];
    for (const [what, args, status, message] of refusals) {
        test(what, async () => {
            const { code, err } = await run(args);
            assert.equal(code, status, err);
            assert.equal(err.trim().split('\n').length, 1, `one line: ${err}`);
            assert.match(err.trim(), message);
        });
    }

    test('a port already in use', async () => {
        const taken = await serve(www);
        const port = String(/** @type {import('node:net').AddressInfo} */ (taken.address()).port);
        try {
            const { code, err } = await run([www, port]);
            assert.equal(code, 1);
            assert.equal(err.trim(), `serve: port ${port} is already in use; give another port, such as ${Number(port) + 1}`);
        } finally {
            taken.close();
        }
    });

    test('from a folder whose path has a space and Japanese in it', async () => {
        const teacher = join(work, '先生 の資料', 'seifu-drill');
        mkdirSync(join(teacher, 'web', 'page'), { recursive: true });
        copyFileSync(serverScript, join(teacher, 'web', 'serve.mjs'));
        for (const file of ['qr-modules.js', 'package.json']) {
            copyFileSync(join(source, 'web', 'page', file), join(teacher, 'web', 'page', file));
        }
        symlinkSync(join(source, 'node_modules'), join(teacher, 'node_modules'));
        const { child, out } = await run([www, '0'], { script: join(teacher, 'web', 'serve.mjs'), until: /Ctrl\+C/ });
        try {
            assert.match(out, /ドリル \(the drill\): +http:\/\/127\.0\.0\.1:/);
        } finally {
            child.kill();
        }
    });

    test('--host 0.0.0.0 serves the network and names each address pupils can type', async () => {
        const { child, out } = await run([www, '0', '--host', '0.0.0.0'], { until: /Ctrl\+C/ });
        try {
            // Port 0 means any free port: the addresses name the one it got.
            const port = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out)?.[1];
            assert.ok(port, out);
            assert.ok(out.includes(`先生向けの案内 (for teachers):  http://127.0.0.1:${port}/teacher.html`), out);
            const others = Object.values(networkInterfaces()).flat()
                .filter((a) => a && !a.internal && a.family === 'IPv4')
                .map((a) => /** @type {import('node:os').NetworkInterfaceInfo} */ (a).address);
            for (const address of others) {
                const drill = /** @type {string} */ (`http://${address}:${port}/`);
                // The drill's address, the teachers' page's, and the drill's as a QR code.
                const shown = out.slice(out.indexOf(`ドリル (the drill):             ${drill}\n`));
                assert.ok(shown.startsWith('ドリル'), `${drill} is named:\n${out}`);
                assert.ok(shown.includes(`先生向けの案内 (for teachers):  ${drill}teacher.html`));
                assert.equal(readTerminalQrCode(shown.split('\n').slice(2).join('\n')), drill);
            }
            // Plain http, and what pupils' devices cannot do over it, in both languages.
            assert.match(out, /注意: http で配信しています。[^]*オフラインで使ったり、ホーム画面に追加[^]*https のサーバー/);
            assert.match(out, /Note: this is plain http\.[^]*offline use or add it to the home screen[^]*https server/);
        } finally {
            child.kill();
        }
    });

    test('on this computer alone, no QR code and no notice: nobody else can reach it', async () => {
        const { child, out } = await run([www, '0'], { until: /Ctrl\+C/ });
        try {
            assert.doesNotMatch(out, /[█▀▄]/);
            assert.doesNotMatch(out, /注意|Note:/);
            assert.match(out, /only this computer can reach it; --host 0\.0\.0\.0/);
        } finally {
            child.kill();
        }
    });
});

describe('the QR code printed in the terminal', () => {
    for (const address of ['http://192.0.2.2:8080/', 'http://[fd00::2]:8080/', 'http://10.20.30.40:65535/']) {
        test(`reads back as ${address}, plain and in colour`, () => {
            assert.equal(readTerminalQrCode(terminalQrCode(address)), address);
            const coloured = terminalQrCode(address, { colour: true });
            assert.match(coloured, /^\x1b\[97;40m/, 'white on black whatever the terminal\'s colours');
            assert.equal(readTerminalQrCode(coloured), address);
        });
    }
});

/**
 * Reads a QR code drawn in a terminal's block characters (the lines that hold any, from the
 * start of the text) as a QR reader does: drawn as a picture, then read by zbarimg.
 * @param {string} text
 */
function readTerminalQrCode(text) {
    const lines = [];
    for (const line of text.replace(/\x1b\[[0-9;]*m/g, '').split('\n')) {
        if (!/[█▀▄]/.test(line)) {
            if (lines.length > 0) break;
            continue;
        }
        lines.push(line.trimStart());
    }
    /** @type {boolean[][]} light, pixel by pixel */
    const rows = lines.flatMap((line) => [[...line].map((c) => c === '█' || c === '▀'),
        [...line].map((c) => c === '█' || c === '▄')]);
    const scale = 6;
    const picture = [`P1 ${rows[0].length * scale} ${rows.length * scale}`];
    for (const row of rows) {
        const pixels = row.flatMap((light) => Array(scale).fill(light ? '0' : '1')).join(' ');
        for (let i = 0; i < scale; ++i) picture.push(pixels);
    }
    const folder = mkdtempSync(join(tmpdir(), 'seifu-qr-'));
    try {
        writeFileSync(join(folder, 'code.pbm'), `${picture.join('\n')}\n`);
        return execFileSync('zbarimg', ['--quiet', '--raw', join(folder, 'code.pbm')],
            { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}
