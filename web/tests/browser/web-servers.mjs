// Debian's nginx and Apache, each started on a free loopback port with the configuration the
// project ships for schools (web/serving/), serving a folder: the page as a school's server
// gives it. Only the address and the folder are changed from the shipped files. And Python's
// small server, which sends no caching headers at all.
import { spawn } from 'node:child_process';
import { get as httpGet } from 'node:http';
import { chmodSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

/**
 * A GET as a browser sends it, with the body as it comes (still compressed, if it was).
 * @param {string} url
 * @param {Record<string, string>} [headers]
 * @returns {Promise<{status: number, headers: import('node:http').IncomingHttpHeaders, body: Buffer}>}
 */
export function get(url, headers = {}) {
    return new Promise((received, failed) => {
        httpGet(url, { headers }, async (response) => {
            const chunks = [];
            for await (const chunk of response) chunks.push(chunk);
            received({ status: response.statusCode ?? 0, headers: response.headers, body: Buffer.concat(chunks) });
        }).on('error', failed);
    });
}

/** @param {string} name  a file in web/serving/ */
const shippedFile = (name) => fileURLToPath(new URL(`../../serving/${name}`, import.meta.url));

/** @returns {Promise<number>} a port nobody listens on just now */
function freePort() {
    return new Promise((found, failed) => {
        const probe = createServer();
        probe.once('error', failed);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = /** @type {import('node:net').AddressInfo} */ (probe.address());
            probe.close(() => found(port));
        });
    });
}

/** @param {number} port */
function answers(port) {
    return new Promise((done) => {
        const socket = connect(port, '127.0.0.1');
        socket.once('connect', () => { socket.destroy(); done(true); });
        socket.once('error', () => done(false));
    });
}

/**
 * Runs a server until stop() is called, once its port answers.
 * @param {string} prefix  the server's own folder, removed at stop()
 * @param {number} port
 * @param {string} program
 * @param {string[]} args
 * @param {string} errorLog
 * @param {boolean} [logsItself]  whether the server writes its own log (or it goes to errorLog)
 * @returns {Promise<{baseUrl: string, stop: () => Promise<void>}>}
 */
async function run(prefix, port, program, args, errorLog, logsItself = true) {
    const output = logsItself ? 'inherit' : openSync(errorLog, 'a');
    const server = spawn(program, args, { stdio: ['ignore', output, output] });
    for (let i = 0; i < 100 && server.exitCode === null && !(await answers(port)); ++i) await sleep(50);
    if (server.exitCode !== null || !(await answers(port))) {
        server.kill();
        throw new Error(`${program} did not start:\n${readFileSync(errorLog, 'utf8')}`);
    }
    return {
        baseUrl: `http://127.0.0.1:${port}/`,
        // Stops the server, once (a test may stop it to go offline, and again at its end).
        async stop() {
            if (server.exitCode === null && server.signalCode === null) {
                const exited = new Promise((done) => { server.once('exit', done); });
                server.kill('SIGTERM');
                await exited;
            }
            rmSync(prefix, { recursive: true, force: true });
        },
    };
}

/** A folder of the server's own, which its workers (another user, under root) can read. */
function serverFolder() {
    const prefix = mkdtempSync(join(tmpdir(), 'seifu-server-'));
    chmodSync(prefix, 0o755);
    return prefix;
}

/**
 * Serves the folder with nginx as a school's server does, from the shipped files in
 * web/serving/nginx/: as a site of its own (site.conf); or, with drillAt, as the school's own
 * site, whose root is the folder, with the drill's snippet in a location for each copy of the
 * drill (such as /math/drill/), as seifu-drill.conf says. Or, plain, as nginx serves any folder
 * out of the box: Last-Modified and ETag, no Cache-Control, no other header.
 * @param {string} folder  readable by nginx's workers
 * @param {{plain?: boolean, drillAt?: string[], port?: number, serving?: string}} [options]
 *   port: the one a stopped server had, so that the site keeps its origin (and what browsers
 *   keep for it); serving: the folder of configurations to use (a release's), not web/serving/
 */
export async function startNginx(folder, { plain = false, drillAt = [], port: wanted, serving } = {}) {
    const prefix = serverFolder();
    const port = wanted ?? await freePort();
    const shippedPath = (/** @type {string} */ name) => (serving ? join(serving, name) : shippedFile(name));
    const shipped = (/** @type {string} */ name) => readFileSync(shippedPath(name), 'utf8');
    const snippet = (/** @type {string} */ text) => text
        .replaceAll('include snippets/seifu-drill.conf;', `include ${shippedPath('nginx/seifu-drill.conf')};`);
    let site;
    if (plain) {
        site = `server {\n    listen 127.0.0.1:${port};\n    root ${folder};\n    include /etc/nginx/mime.types;\n}\n`;
    } else if (drillAt.length === 0) {
        site = snippet(shipped('nginx/site.conf'))
            .replace(/^\s*listen 80;$/m, `    listen 127.0.0.1:${port};`)
            .replace(/^\s*listen \[::\]:80;\n/m, '')
            .replace(/^(\s*root) [^;]+;$/m, `$1 ${folder};`);
    } else {
        const locations = drillAt.map((path) =>
            `    location ${path} {\n        include snippets/seifu-drill.conf;\n    }\n`).join('');
        site = snippet(`server {\n    listen 127.0.0.1:${port};\n    root ${folder};\n`
            + `    include /etc/nginx/mime.types;\n${locations}}\n`);
    }
    const cache = plain ? '' : `    include ${shippedPath('nginx/seifu-drill-cache.conf')};\n`;
    writeFileSync(join(prefix, 'site.conf'), site);
    writeFileSync(join(prefix, 'nginx.conf'), `worker_processes 1;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log;
events {}
http {
    access_log off;
    client_body_temp_path ${prefix}/body;
${cache}    include ${prefix}/site.conf;
}
`);
    return run(prefix, port, '/usr/sbin/nginx',
        ['-p', prefix, '-c', join(prefix, 'nginx.conf'), '-g', 'daemon off;'],
        join(prefix, 'error.log'));
}

/**
 * Serves the folder with Python's own small server, as a teacher might try the page: the files'
 * Last-Modified, and no Cache-Control at all.
 * @param {string} folder
 */
export async function startPython(folder) {
    const prefix = serverFolder();
    const port = await freePort();
    // Its log of every request goes to a file, not among the tests' output.
    return run(prefix, port, '/usr/bin/python3',
        ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', folder],
        join(prefix, 'server.log'), false);
}

/**
 * Serves the folder with Apache and web/serving/apache.conf, with the modules that file asks
 * to enable.
 * @param {string} folder  readable by Apache's workers
 */
export async function startApache(folder) {
    const prefix = serverFolder();
    const port = await freePort();
    const site = readFileSync(shippedFile('apache.conf'), 'utf8')
        .replace('<VirtualHost *:80>', `<VirtualHost 127.0.0.1:${port}>`)
        .replaceAll('/var/www/seifu-drill', folder);
    writeFileSync(join(prefix, 'site.conf'), site);
    const modules = ['mpm_event', 'authz_core', 'mime', 'dir', 'headers', 'filter', 'deflate', 'rewrite']
        .map((m) => `LoadModule ${m}_module /usr/lib/apache2/modules/mod_${m}.so`).join('\n');
    writeFileSync(join(prefix, 'apache2.conf'), `ServerRoot ${prefix}
PidFile ${prefix}/apache2.pid
ErrorLog ${prefix}/error.log
Listen 127.0.0.1:${port}
ServerName localhost
${modules}
TypesConfig /etc/mime.types
User www-data
Group www-data
Include ${prefix}/site.conf
`);
    return run(prefix, port, '/usr/sbin/apache2',
        ['-f', join(prefix, 'apache2.conf'), '-DFOREGROUND'], join(prefix, 'error.log'));
}
