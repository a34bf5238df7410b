// Loading the page writes nothing to the browser's console, in every engine a pupil has. Each
// engine's console is read as far as its driver lets it:
// - Chromium, through Playwright: every console message, the engine's own among them (such as
//   a content security policy it cannot read), and uncaught errors;
// - Firefox ESR, through WebDriver BiDi: console calls and errors, a policy's violations among
//   them (BiDi leaves out the engine's own warnings);
// - WebKitGTK, from its MiniBrowser run by itself with console messages written out (under
//   WebDriver it writes none): every console message.
// A page made to say something in each, with a policy directive no engine knows and a picture
// its policy forbids, shows that each reader hears what it should.
//   SEIFU_WWW=build-web/www node --test   (WebKit needs an X server: run under xvfb-run)
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import puppeteer from 'puppeteer-core';
import { serve } from '../../serve.mjs';
import { launchChromium, miniBrowser } from './engines.mjs';

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;

// Says something in every engine's console: Chromium and WebKit report the unknown directive,
// Firefox (and Chromium) the picture the policy keeps out.
const noisyPage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'self'; img-src 'none'; no-such-src 'none'">
<title>noisy</title></head><body><img src="picture.gif" alt="a picture"></body></html>
`;

/**
 * What the console said while a page loaded and, for the drill's pages, until the page was
 * ready and had asked for the last file it asks for (the drill: its service worker; the
 * teachers' page: the QR code library).
 * @typedef {(url: string, lastAsked: RegExp | null) => Promise<string[]>} ConsoleReader
 */

/** @type {import('node:http').Server[]} */
const servers = [];
/** @type {string[]} the paths the servers were asked for, in order */
const asked = [];
/** @param {string} folder */
async function served(folder) {
    const server = await serve(folder);
    server.on('request', (request) => asked.push(request.url ?? ''));
    servers.push(server);
    return `http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (server.address()).port}/`;
}

/**
 * Waits until the page asks for the file, which it does once it runs.
 * @param {string} url
 * @param {RegExp} file
 * @param {number} since  how many requests the servers had had before this load
 */
async function untilAsked(url, file, since) {
    const askedSince = () => asked.slice(since).some((path) => file.test(path));
    for (let i = 0; i < 200 && !askedSince(); ++i) await sleep(50);
    assert.ok(askedSince(), `${url} did not get ready`);
    await sleep(500); // whatever comes with it
}

/**
 * Reads the console through a Playwright or a Puppeteer page, whose calls are the same.
 * @param {() => Promise<{page: any, close: () => Promise<void>}>} openPage  in a context of its
 *   own each time: nothing kept from another load (a service worker, say)
 * @returns {ConsoleReader}
 */
function pageConsole(openPage) {
    return async (url, lastAsked) => {
        const since = asked.length;
        const { page, close } = await openPage();
        /** @type {string[]} */
        const said = [];
        page.on('console', (/** @type {any} */ message) => said.push(`${message.type()}: ${message.text()}`));
        page.on('pageerror', (/** @type {Error} */ error) => said.push(`error: ${error.message}`));
        await page.goto(url);
        if (lastAsked) {
            await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
            await untilAsked(url, lastAsked, since);
        } else {
            await sleep(1000);
        }
        await close();
        return said;
    };
}

/** @returns {Promise<{reader: ConsoleReader, close: () => Promise<void>}>} */
async function chromiumConsole() {
    const browser = await launchChromium();
    return {
        reader: pageConsole(async () => {
            const context = await browser.newContext();
            return { page: await context.newPage(), close: () => context.close() };
        }),
        close: () => browser.close(),
    };
}

/** @returns {Promise<{reader: ConsoleReader, close: () => Promise<void>}>} */
async function firefoxConsole() {
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        protocol: 'webDriverBiDi',
    });
    return {
        reader: pageConsole(async () => {
            const context = await browser.createBrowserContext();
            return { page: await context.newPage(), close: () => context.close() };
        }),
        close: () => browser.close(),
    };
}

/** @returns {Promise<{reader: ConsoleReader, close: () => Promise<void>}>} */
async function webKitConsole() {
    return {
        async reader(url, lastAsked) {
            // A home of its own each time: nothing kept from another load.
            const since = asked.length;
            const home = mkdtempSync(join(tmpdir(), 'seifu-minibrowser-'));
            // The setting says "stdout", but WebKitGTK 2.4x writes the messages to stderr.
            const browser = spawn(miniBrowser(), ['--enable-write-console-messages-to-stdout=true', url], {
                env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache') },
                stdio: ['ignore', 'ignore', 'pipe'],
            });
            let output = '';
            browser.stderr.on('data', (chunk) => { output += chunk; });
            try {
                if (lastAsked) await untilAsked(url, lastAsked, since);
                else for (let i = 0; i < 100 && !output.includes('CONSOLE'); ++i) await sleep(50);
            } finally {
                const ended = new Promise((done) => { browser.once('exit', done); });
                browser.kill();
                await ended;
                // WebKit's helper processes may still be writing their caches for a moment.
                rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
            }
            return output.split('\n').filter((line) => line.includes('CONSOLE'));
        },
        async close() {},
    };
}

/** @type {[string, () => Promise<{reader: ConsoleReader, close: () => Promise<void>}>][]} */
const engines = [['Chromium', chromiumConsole], ['Firefox', firefoxConsole]];
if (process.env.DISPLAY) engines.push(['WebKit', webKitConsole]);

let drillUrl = '';
let noisyUrl = '';
const noisy = mkdtempSync(join(tmpdir(), 'seifu-noisy-'));
before(async () => {
    writeFileSync(join(noisy, 'index.html'), noisyPage);
    drillUrl = await served(www);
    noisyUrl = await served(noisy);
});
after(() => {
    for (const server of servers) server.close();
    rmSync(noisy, { recursive: true, force: true });
});

for (const [name, open] of engines) {
    describe(name, () => {
        /** @type {{reader: ConsoleReader, close: () => Promise<void>}} */
        let engine;
        before(async () => { engine = await open(); });
        after(async () => { await engine?.close(); });

        test('the console is read: a page that says something is heard', async () => {
            const said = await engine.reader(noisyUrl, null);
            assert.ok(said.some((line) => /no-such-src|img-src|picture/.test(line)),
                `${name} heard nothing from the noisy page: ${JSON.stringify(said)}`);
        });

        test('the drill\'s page loads with nothing said in the console', async () => {
            assert.deepEqual(await engine.reader(drillUrl, /\/sw\.js$/), []);
        });

        test('the teachers\' page loads with nothing said in the console', async () => {
            assert.deepEqual(await engine.reader(`${drillUrl}teacher.html`, /\/qrcode\.[0-9a-f]{16}\.js$/), []);
        });
    });
}
